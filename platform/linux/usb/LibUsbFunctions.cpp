/*
 * Supplies the function table that calls the real libusb, built once on first use and shared by
 * reference from then on.
 */
#include "platform/linux/usb/LibUsbFunctions.h"

const LibUsbFunctions& LibUsbFunctions::system()
{
    // The initialisers are matched to the struct's members by position, so both orders must change
    // together. Some neighbours have the same signature, such as claim and release or bus number
    // and device address; swapping those would still compile. Being static, the table keeps one
    // address, which LibUsbContext::acquire() uses as its key, so default callers share a context.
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
                                           libusb_clear_halt,
                                           libusb_get_bus_number,
                                           libusb_get_device_address,
                                           libusb_has_capability,
                                           libusb_hotplug_register_callback,
                                           libusb_hotplug_deregister_callback,
                                           libusb_handle_events_timeout_completed,
                                           libusb_interrupt_event_handler};
    return functions;
}
