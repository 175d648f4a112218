#include "platform/linux/usb/LibUsbFunctions.h"

const LibUsbFunctions& LibUsbFunctions::system()
{
    static const LibUsbFunctions functions{libusb_init,
                                           libusb_exit,
                                           libusb_get_device_list,
                                           libusb_free_device_list,
                                           libusb_get_device_descriptor,
                                           libusb_get_active_config_descriptor,
                                           libusb_free_config_descriptor,
                                           libusb_open,
                                           libusb_close,
                                           libusb_set_auto_detach_kernel_driver,
                                           libusb_claim_interface,
                                           libusb_release_interface,
                                           libusb_bulk_transfer,
                                           libusb_clear_halt};
    return functions;
}
