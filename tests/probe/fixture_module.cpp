// Broken modules for the probe's failure paths, one per build flavour:
//   KX_FIXTURE_WRONG_TAG   descriptor with a bad tag
//   KX_FIXTURE_WRONG_ID    descriptor with another module's id
//   KX_FIXTURE_OPEN_FAILS  valid descriptor whose open always fails
//   KX_FIXTURE_NO_DESCRIPTOR  no descriptor at all
#include <hardware/hardware.h>

#ifdef KX_FIXTURE_NO_DESCRIPTOR
extern "C" {
__attribute__((visibility("default"))) int kx_fixture_marker = 1;
}
#else
namespace {
int refuse_open(const hw_module_t *, const char *, hw_device_t **)
{
    return -22;
}
hw_module_methods_t fixture_methods = {.open = refuse_open};
} // namespace

#if defined(KX_FIXTURE_WRONG_TAG)
constexpr uint32_t kTag = 0x12345678;
#else
constexpr uint32_t kTag = HARDWARE_MODULE_TAG;
#endif
#if defined(KX_FIXTURE_WRONG_ID)
constexpr const char *kId = "libotherdisplay";
#else
constexpr const char *kId = "libkxdisplay";
#endif

extern "C" {
__attribute__((visibility("default"))) hw_module_t HAL_MODULE_INFO_SYM = {
    .tag = kTag,
    .module_api_version = 0x0100,
    .hal_api_version = 0x0100,
    .id = kId,
    .name = "fixture",
    .author = "tests",
    .methods = &fixture_methods,
    .dso = nullptr,
    .reserved = {},
};
}
#endif
