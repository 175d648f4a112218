/*
 * Declares the table through which the USB code reaches libusb, so that callers depend on a
 * reference to it rather than on the library's symbols. The members keep libusb's signatures and
 * result conventions, and system() fills them in declaration order.
 */
#pragma once

#include <libusb.h>

/** The libusb calls the USB backend makes, as a table of function pointers:
    libusb's own by default; tests put scripted ones in their place. */
struct LibUsbFunctions
{
    int (*init)(libusb_context** context);
    void (*exit)(libusb_context* context);
    /* Gives the number of devices, or a negative error code; a list obtained here goes back
       through freeDeviceList. */
    ssize_t (*getDeviceList)(libusb_context* context, libusb_device*** list);
    void (*freeDeviceList)(libusb_device** list, int unrefDevices);
    int (*getDeviceDescriptor)(libusb_device* device, libusb_device_descriptor* descriptor);
    /* A descriptor obtained here is released with freeConfigDescriptor. */
    int (*getActiveConfigDescriptor)(libusb_device* device, libusb_config_descriptor** config);
    void (*freeConfigDescriptor)(libusb_config_descriptor* config);
    int (*open)(libusb_device* device, libusb_device_handle** handle);
    void (*close)(libusb_device_handle* handle);
    int (*setAutoDetachKernelDriver)(libusb_device_handle* handle, int enable);
    int (*claimInterface)(libusb_device_handle* handle, int interfaceNumber);
    int (*releaseInterface)(libusb_device_handle* handle, int interfaceNumber);
    /* Some data may have moved even when the call reports a timeout, so transferred matters then
       too. A timeoutMs of 0 waits without limit. */
    int (*bulkTransfer)(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                        int* transferred, unsigned int timeoutMs);
    int (*clearHalt)(libusb_device_handle* handle, unsigned char endpoint);
    uint8_t (*getBusNumber)(libusb_device* device);
    uint8_t (*getDeviceAddress)(libusb_device* device);
    /* May be null in a substituted table: LibUsbDeviceEventSource checks for that and then polls. */
    int (*hasCapability)(uint32_t capability);
    int (*hotplugRegisterCallback)(libusb_context* context, int events, int flags, int vendorId,
                                   int productId, int deviceClass, libusb_hotplug_callback_fn callback,
                                   void* userData, libusb_hotplug_callback_handle* handle);
    /* Takes the handle that registration wrote, with the same context. */
    void (*hotplugDeregisterCallback)(libusb_context* context, libusb_hotplug_callback_handle handle);
    int (*handleEventsTimeoutCompleted)(libusb_context* context, struct timeval* timeout, int* completed);
    void (*interruptEventHandler)(libusb_context* context);

    /** libusb's own functions. */
    static const LibUsbFunctions& system();
};
