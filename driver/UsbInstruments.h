// The instruments on the USB bus, as udev describes them: a USB device (subsystem "usb", device
// type "usb_device") counts when udev gives it ID_ZEL_MERIDAN=1, and its serial is its
// ID_SERIAL_SHORT when that is a valid serial number, else empty. Open enumerates them once and
// starts following udev's announcements; Receive takes in what was announced since.
// Without udev (no /sys, a container, no monitor) Open fails quietly and no instrument is ever
// present. Not thread-safe: one thread owns an object.
#pragma once

#include <map>
#include <optional>
#include <string>

struct udev;
struct udev_device;
struct udev_monitor;

class UsbInstruments
{
public:
    UsbInstruments() = default;
    ~UsbInstruments();
    UsbInstruments(const UsbInstruments&) = delete;
    UsbInstruments& operator=(const UsbInstruments&) = delete;

    // Starts the monitor, then enumerates, so that nothing plugged in between is missed. False
    // when udev is unavailable; the object then stays empty and Fd() is -1.
    bool Open();
    // Stops following udev and forgets the instruments; Open may follow again.
    void Close();
    // The monitor's descriptor, readable when udev has something to announce; -1 when closed.
    int Fd() const;
    // Takes in every pending announcement without waiting; true when the instruments changed.
    // When announcements were lost (the monitor's buffer overflowed, or a receive failed), it
    // enumerates again, so the instruments are right afterwards.
    bool Receive();
    // The serial of the first instrument in the order of their system paths; nullopt when none.
    std::optional<std::string> First() const;

private:
    // Replaces the instruments by those udev lists now; true when that changed them.
    bool Enumerate();
    // Enters or removes one device; true when that changed the instruments.
    bool Take(udev_device* device, bool removed);

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    // System path to serial.
    std::map<std::string, std::string> m_instruments;
};
