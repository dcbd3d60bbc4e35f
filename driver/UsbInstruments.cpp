#include "driver/UsbInstruments.h"

#include "driver/Diagnostics.h"
#include "driver/SimState.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <libudev.h>
#include <sys/socket.h>

namespace
{

const char* const Subsystem = "usb";
const char* const DeviceType = "usb_device";
const char* const Marker = "ID_ZEL_MERIDAN";

bool Equal(const char* value, const char* expected)
{
    return value && std::strcmp(value, expected) == 0;
}

// Announcements that come faster than they are read are dropped once the socket's buffer is
// full, so the buffer is made as large as this process may have it. Without privilege the
// system's limit (net.core.rmem_max) caps it, and asking above a larger size set by libudev
// with privilege would shrink it: only ever grown.
void EnlargeReceiveBuffer(int fd)
{
    const int wanted = 128 * 1024 * 1024;
    int current = 0;
    socklen_t length = sizeof current;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &current, &length) != 0 || current >= wanted)
        return;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted) == 0)
        return;
    long limit = 0;
    if (FILE* file = std::fopen("/proc/sys/net/core/rmem_max", "re"))
    {
        if (std::fscanf(file, "%ld", &limit) != 1)
            limit = 0;
        std::fclose(file);
    }
    const int size = limit >= wanted ? wanted : static_cast<int>(limit);
    // The kernel doubles what it is given, for its own bookkeeping.
    if (size > 0 && 2 * static_cast<long>(size) > current)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

void SayUnavailable(const char* what, int error)
{
    if (!Diagnostics::Enabled())
        return;
    std::string line = std::string("udev: not available (") + what;
    if (error != 0)
        line += std::string(": ") + std::strerror(error);
    Diagnostics::Say(line + "); only the simulated instrument is seen");
}

// " (vendor:product)" as the device tells it, or as its announcement does once it is gone;
// empty when neither does.
std::string VendorProduct(udev_device* device)
{
    const char* vendor = udev_device_get_sysattr_value(device, "idVendor");
    const char* product = udev_device_get_sysattr_value(device, "idProduct");
    if (!vendor || !product)
    {
        vendor = udev_device_get_property_value(device, "ID_VENDOR_ID");
        product = udev_device_get_property_value(device, "ID_MODEL_ID");
    }
    if (vendor && product)
        return std::string(" (") + vendor + ":" + product + ")";
    // The kernel's PRODUCT is "vendor/product/release" in hexadecimal without leading zeros.
    const char* kernel = udev_device_get_property_value(device, "PRODUCT");
    return kernel ? std::string(" (product ") + kernel + ")" : std::string();
}

void Say(udev_device* device, const std::string& verdict)
{
    const char* name = udev_device_get_sysname(device);
    Diagnostics::Say("USB device " + std::string(name ? name : "?") + VendorProduct(device) + ": " +
                     verdict);
}

std::string SerialVerdict(udev_device* device)
{
    const char* serial = udev_device_get_property_value(device, "ID_SERIAL_SHORT");
    if (!serial)
        return "no serial number (ID_SERIAL_SHORT)";
    std::string why;
    if (!IsValidSerial(serial, why))
        return "serial not shown: " + why;
    return std::string("serial ") + serial;
}

std::string SerialOf(udev_device* device)
{
    const char* serial = udev_device_get_property_value(device, "ID_SERIAL_SHORT");
    std::string why;
    if (!serial || !IsValidSerial(serial, why))
        return std::string();
    return serial;
}

} // namespace

UsbInstruments::~UsbInstruments()
{
    Close();
}

void UsbInstruments::Close()
{
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    m_monitor = nullptr;
    m_udev = nullptr;
    m_instruments.clear();
}

bool UsbInstruments::Open()
{
    if (m_udev)
        return m_monitor != nullptr;
    m_udev = udev_new();
    if (!m_udev)
    {
        SayUnavailable("no udev context", errno);
        return false;
    }
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    const char* failed = m_monitor ? nullptr : "no monitor of udev's announcements";
    int error = errno;
    if (m_monitor &&
        (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, Subsystem, DeviceType) < 0 ||
         udev_monitor_enable_receiving(m_monitor) < 0))
    {
        failed = "udev's announcements cannot be received";
        error = errno;
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
    }
    if (!m_monitor)
    {
        SayUnavailable(failed, error);
        udev_unref(m_udev);
        m_udev = nullptr;
        return false;
    }
    Diagnostics::Say("udev: available; USB devices are looked at now and followed as they come "
                     "and go");
    // Receive must never wait.
    const int fd = udev_monitor_get_fd(m_monitor);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);

    EnlargeReceiveBuffer(fd);
    Enumerate();
    return true;
}

bool UsbInstruments::Enumerate()
{
    std::map<std::string, std::string> before;
    before.swap(m_instruments);
    udev_enumerate* enumerate = udev_enumerate_new(m_udev);
    // Told to say why, every USB device is looked at, the unmarked ones too.
    if (enumerate && udev_enumerate_add_match_subsystem(enumerate, Subsystem) >= 0 &&
        (Diagnostics::Enabled() ||
         udev_enumerate_add_match_property(enumerate, Marker, "1") >= 0) &&
        udev_enumerate_scan_devices(enumerate) >= 0)
    {
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
        {
            udev_device* device =
                udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
            if (device)
            {
                Take(device, false);
                udev_device_unref(device);
            }
        }
    }
    if (enumerate)
        udev_enumerate_unref(enumerate);
    return m_instruments != before;
}

int UsbInstruments::Fd() const
{
    return m_monitor ? udev_monitor_get_fd(m_monitor) : -1;
}

bool UsbInstruments::Take(udev_device* device, bool removed)
{
    const char* syspath = udev_device_get_syspath(device);
    if (!syspath || !Equal(udev_device_get_subsystem(device), Subsystem) ||
        !Equal(udev_device_get_devtype(device), DeviceType))
    {
        if (Diagnostics::Enabled())
            Say(device, "not a USB device but a part of one: does not count");
        return false;
    }
    if (removed)
    {
        if (Diagnostics::Enabled())
            Say(device, "removed");
        return m_instruments.erase(syspath) > 0;
    }
    // A device that loses the marker on a change is no longer ours.
    if (!Equal(udev_device_get_property_value(device, Marker), "1"))
    {
        if (Diagnostics::Enabled())
            Say(device, std::string("does not count: udev does not give it ") + Marker +
                            "=1 (no rule names its vendor:product)");
        return m_instruments.erase(syspath) > 0;
    }
    const std::string serial = SerialOf(device);
    if (Diagnostics::Enabled())
        Say(device,
            "counts as the instrument (" + std::string(Marker) + "=1), " + SerialVerdict(device));
    const auto found = m_instruments.find(syspath);
    if (found != m_instruments.end() && found->second == serial)
        return false;
    m_instruments[syspath] = serial;
    return true;
}

bool UsbInstruments::Receive()
{
    if (!m_monitor)
        return false;
    bool changed = false;
    bool lost = false;
    for (;;)
    {
        errno = 0;
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (device)
        {
            changed |= Take(device, Equal(udev_device_get_action(device), "remove"));
            udev_device_unref(device);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK || lost)
            break;
        if (Diagnostics::Enabled())
            Diagnostics::Say(std::string("udev: announcements lost (") + std::strerror(errno) +
                             "), looking at the USB devices again");
        // ENOBUFS: the kernel dropped announcements the buffer had no room for; any other error
        // may have lost one too. What is still queued is read first, then a fresh look tells
        // what is plugged in now. A second error in a row ends the round.
        lost = true;
    }
    if (lost)
        changed |= Enumerate();
    return changed;
}

std::optional<std::string> UsbInstruments::First() const
{
    if (m_instruments.empty())
        return std::nullopt;
    return m_instruments.begin()->second;
}
