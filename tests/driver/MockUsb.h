// Mocked USB devices for tests: a umockdev test bed whose devices and announcements every process
// started with UMOCKDEV_DIR set to Dir() and libumockdev's preload (umockdev-wrapper) sees in
// place of the machine's. Creating one sets UMOCKDEV_DIR for this process; the destructor removes
// the bed and unsets it. One thread only (the test's).
#pragma once

#include <string>

struct _UMockdevTestbed;

class MockUsb
{
public:
    MockUsb();
    ~MockUsb();
    MockUsb(const MockUsb&) = delete;
    MockUsb& operator=(const MockUsb&) = delete;

    // Whether this process runs with the preload, so that its udev reads a bed (true only while
    // one exists).
    static bool Active();
    // The bed's folder, the value of UMOCKDEV_DIR for the processes that should see it.
    std::string Dir() const;

    // What a device added by Add is.
    struct Device
    {
        // The bus name, e.g. "1-1": also its place in the instruments' order. The device's
        // kernel name is KernelName(name), one no host has.
        std::string name;
        // Empty: no ID_SERIAL_SHORT at all.
        std::string serial;
        // Gives it ID_ZEL_MERIDAN=1.
        bool marked = true;
        std::string deviceType = "usb_device";
    };
    // Adds the device and announces it ("add"); returns its system path.
    std::string Add(const Device& device);
    // Announces the device's removal ("remove") and removes it.
    void Remove(const std::string& syspath);

    // The kernel name of a device added with the bus name `name`.
    static std::string KernelName(const std::string& name);

private:
    _UMockdevTestbed* m_bed;
};
