#include "tests/driver/MockUsb.h"

#include <vector>

#include <umockdev.h>

MockUsb::MockUsb() : m_bed(umockdev_testbed_new()) {}

MockUsb::~MockUsb()
{
    g_object_unref(m_bed);
}

bool MockUsb::Active()
{
    return umockdev_in_mock_environment();
}

std::string MockUsb::Dir() const
{
    gchar* dir = umockdev_testbed_get_root_dir(m_bed);
    std::string result = dir;
    g_free(dir);
    return result;
}

std::string MockUsb::KernelName(const std::string& name)
{
    return "zel-mock-" + name;
}

std::string MockUsb::Add(const Device& device)
{
    // The identifiers our udev rule marks; the marker itself is what the driver looks for.
    const char* attributes[] = {"idVendor",
                                "1209",
                                "idProduct",
                                "0001",
                                device.serial.empty() ? nullptr : "serial",
                                device.serial.c_str(),
                                nullptr};
    std::vector<const char*> properties = {"DEVTYPE", device.deviceType.c_str()};
    if (device.marked)
    {
        properties.push_back("ID_ZEL_MERIDAN");
        properties.push_back("1");
    }
    if (!device.serial.empty())
    {
        properties.push_back("ID_SERIAL_SHORT");
        properties.push_back(device.serial.c_str());
    }
    properties.push_back(nullptr);
    // libudev reads the machine's own database (/run/udev/data) even under the preload, by the
    // device's kernel name: a name no kernel gives a USB device finds no entry of the host's.
    const std::string kernelName = KernelName(device.name);
    gchar* syspath = umockdev_testbed_add_devicev(m_bed, "usb", kernelName.c_str(), nullptr,
                                                  const_cast<gchar**>(attributes),
                                                  const_cast<gchar**>(properties.data()));
    std::string result = syspath ? syspath : "";
    g_free(syspath);
    if (!result.empty())
        umockdev_testbed_uevent(m_bed, result.c_str(), "add");
    return result;
}

void MockUsb::Remove(const std::string& syspath)
{
    umockdev_testbed_uevent(m_bed, syspath.c_str(), "remove");
    umockdev_testbed_remove_device(m_bed, syspath.c_str());
}
