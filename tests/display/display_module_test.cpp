// The display module, loaded as the platform loads it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include <hardware/hardware.h>

#include "kx_display_device.h"
#include "kxbounds.h"
#include "module_hooks.h"

namespace {

// The tests load the display module with dlopen, find its descriptor by the HAL symbol, open
// devices through the descriptor's methods and compare the returned record with fixed byte
// offsets. The module's log, status, memset_s and malloc calls land in the shared module_hooks
// state, where a test arms failures and reads back what happened. Tests close their devices in the
// body, while the library is still loaded.
constexpr int kOpenFailed = -22;

struct SlotRow {
    int slot;
    const char *function; // nullptr: the slot stays empty
};

// A slot number gives the byte offset 120 + 8 * slot, so slot 29 is read at 352. If the slot count
// grows without a new row here, the spare row is zero-filled, expects slot 0 to be empty, and
// fails the record test.
const SlotRow kSlots[KX_DISPLAY_SLOT_COUNT] = {
    {0, "set_colortemperature"},
    {1, "set_colortemperature_for_comfort"},
    {2, "update_rgb_gamma"},
    {3, "set_comfort_mode"},
    {4, "set_comfort_mode_3d"},
    {5, "get_smart_display_supported"},
    {6, "update_color_temp_for_rg_led"},
    {7, "set_color_mode"},
    {8, "get_display_effect_supported"},
    {9, "set_display_effect_param"},
    {10, "set_display_effect_scene"},
    {11, "get_display_panel_info"},
    {12, "get_display_panel_type"},
    {13, nullptr},
    {14, nullptr},
    {15, "kx_tplcd_set_bl_work_mode"},
    {16, "kx_tplcd_get_bl_support_mode_flag"},
    {17, nullptr},
    {18, "display_get_brightness"},
    {19, "display_set_brightness"},
    {20, "display_get_info"},
    {21, "display_get_fps"},
    {22, "display_set_fps"},
    {23, "display_set_self_adapt_min_fps"},
    {24, "display_get_fps_sequence"},
    {25, "display_write_to_oeminfo"},
    {26, "display_write_to_oeminfo_ext"},
    {27, "display_set_aod_brightness"},
    {28, "display_set_idle_mode"},
    {29, "KxSetLightBrightness"},
    {30, "DisplayUniversal"},
    {31, nullptr},
    {32, nullptr},
    {33, nullptr},
    {34, nullptr},
};

// Copies the bytes out, so neither alignment nor aliasing rules matter. T must be trivially
// copyable, and offset + sizeof(T) must stay inside the record.
template <typename T> T read_at(const void *record, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char *>(record) + offset, sizeof(value));
    return value;
}

class DisplayModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the load, so that counts, log entries and armed failures of an earlier test
        // cannot reach this one.
        reset_module_hooks();
        // RTLD_NOW binds the functions at load, so an unresolved one fails here with a dlerror
        // text and not in the middle of a test.
        handle_ = dlopen(KX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        module_ = static_cast<hw_module_t *>(dlsym(handle_, HAL_MODULE_INFO_SYM_AS_STR));
        ASSERT_NE(module_, nullptr);
        ASSERT_EQ(module_->tag, HARDWARE_MODULE_TAG);
        ASSERT_STREQ(module_->id, "libkxdisplay");
        module_->dso = handle_; // what the loader does; the descriptor must be writable
    }
    void TearDown() override
    {
        // TearDown runs even after a failed assertion in SetUp, so the handle can still be null.
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }

    // Passes both arguments on unchanged, null included, so that tests can provoke refusals.
    int open(const char *name, hw_device_t **device)
    {
        return module_->methods->open(module_, name, device);
    }

    // The address holds for the current load only, and an unknown name gives null.
    void *vendor_function(const char *name) { return dlsym(handle_, name); }

    void *handle_ = nullptr;
    hw_module_t *module_ = nullptr;
};

TEST_F(DisplayModule, DescriptorFields)
{
    EXPECT_EQ(module_->module_api_version, 0x0100);
    EXPECT_EQ(module_->hal_api_version, 0x0100);
    EXPECT_STREQ(module_->name, "Display HAL");
    EXPECT_NE(module_->author, nullptr);
    ASSERT_NE(module_->methods, nullptr);
    EXPECT_NE(module_->methods->open, nullptr);
    for (std::uint64_t word : module_->reserved) {
        EXPECT_EQ(word, 0u);
    }
}

TEST_F(DisplayModule, OpenBuildsTheRecordByteForByte)
{
    hw_device_t *device = nullptr;
    ASSERT_EQ(open("kxdisplay", &device), 0);
    ASSERT_NE(device, nullptr);

    EXPECT_EQ(read_at<std::uint32_t>(device, 0), 0x48574454u);
    EXPECT_EQ(read_at<std::uint32_t>(device, 4), 0u);
    EXPECT_EQ(read_at<const void *>(device, 8), module_);
    // Covers the 96 bytes from 16 to 111 and stops at the first that is not zero.
    for (std::size_t offset = 16; offset < 112; ++offset) {
        ASSERT_EQ(read_at<unsigned char>(device, offset), 0) << "reserved byte " << offset;
    }
    EXPECT_NE(read_at<const void *>(device, 112), nullptr);
    // Ties the header's close member to raw offset 112, so the declared layout and the byte layout
    // must agree.
    EXPECT_EQ(reinterpret_cast<const void *>(device->close), read_at<const void *>(device, 112));

    for (const SlotRow &row : kSlots) {
        const void *stored = read_at<const void *>(device, 120 + 8 * static_cast<std::size_t>(row.slot));
        if (row.function == nullptr) {
            EXPECT_EQ(stored, nullptr) << "slot " << row.slot;
        } else {
            EXPECT_EQ(stored, vendor_function(row.function)) << "slot " << row.slot << " " << row.function;
            // A function missing from the module looks up as null and would equal an empty slot,
            // so the comparison above is not enough.
            EXPECT_NE(stored, nullptr) << row.function;
        }
    }

    // Checked before the close, so the count and the empty log belong to the open alone.
    EXPECT_EQ(module_hooks().dbnStatusCalls, 1);
    EXPECT_TRUE(module_hooks().log.empty());
    EXPECT_EQ(device->close(device), 0);
}

TEST_F(DisplayModule, StatusCallResultDoesNotChangeTheOpen)
{
    module_hooks().dbnStatusResult = -1;
    hw_device_t *device = nullptr;
    ASSERT_EQ(open("kxdisplay", &device), 0);
    EXPECT_EQ(module_hooks().dbnStatusCalls, 1);
    EXPECT_EQ(device->close(device), 0);
}

TEST_F(DisplayModule, WrongNamesAreRefusedSilently)
{
    // Near misses in case, trailing characters and length, so neither a prefix match nor a
    // caseless one would pass.
    const char *const names[] = {"KXDISPLAY", "kxDisplay", "kxdisplay ", "kxdisplayX", "kxdispla", "", nullptr};
    for (const char *name : names) {
        // A made-up address that is never dereferenced. Starting from null would hide an open that
        // stores null on failure.
        auto *sentinel = reinterpret_cast<hw_device_t *>(0x1234);
        hw_device_t *device = sentinel;
        EXPECT_EQ(open(name, &device), kOpenFailed) << (name ? name : "(null)");
        EXPECT_EQ(device, sentinel);
        // A wrong name is refused before the out-pointer is looked at.
        EXPECT_EQ(open(name, nullptr), kOpenFailed);
    }
    EXPECT_TRUE(module_hooks().log.empty());
    EXPECT_EQ(module_hooks().dbnStatusCalls, 0);
}

// Each failure that the open reports logs exactly one message, at error
// priority with a null tag; only a failed clearing lets the open go on.
struct LoggedFailure {
    const char *what;
    bool nullOutPointer;
    bool failAllocation;
    int clearResult; // what memset_s returns in the open; 0: its own result
    int result;
    const char *message;
    int statusCalls;
};

const LoggedFailure kLoggedFailures[] = {
    {"null out-pointer", true, false, 0, kOpenFailed, "NULL device on open", 0},
    {"allocation fails", false, true, 0, kOpenFailed, "malloc failed!", 0},
    {"clearing fails, the open goes on", false, false, RC_RANGE, 0, "memset_s dev failed\n", 1},
};

// GoogleTest finds this through the row's namespace and prints the label in place of the struct's
// raw bytes.
void PrintTo(const LoggedFailure &row, std::ostream *out)
{
    *out << row.what;
}

// WithParamInterface adds only GetParam, so SetUp and TearDown still come from DisplayModule.
// TestWithParam would bring in a second Test base.
class DisplayOpenFailure : public DisplayModule, public ::testing::WithParamInterface<LoggedFailure> {};

TEST_P(DisplayOpenFailure, LogsOneMessage)
{
    const LoggedFailure &row = GetParam();
    if (row.failAllocation && !allocation_failure_supported()) {
        GTEST_SKIP() << "the sanitizer's allocator cannot be made to fail on demand";
    }
    // The next malloc of any caller uses up this flag, so nothing that allocates may come between
    // here and the open.
    module_hooks().failNextAllocation = row.failAllocation;
    module_hooks().clearResultOverride = row.clearResult;
    auto *sentinel = reinterpret_cast<hw_device_t *>(0x1234);
    hw_device_t *device = sentinel;
    ASSERT_EQ(open("kxdisplay", row.nullOutPointer ? nullptr : &device), row.result);

    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(module_hooks().log.size(), 1u);
    EXPECT_EQ(module_hooks().log[0].priority, 6);
    EXPECT_TRUE(module_hooks().log[0].nullTag);
    // The log hook stores the format string unexpanded, so the row's text must match it exactly,
    // final newline included.
    EXPECT_EQ(module_hooks().log[0].text, row.message);
    EXPECT_EQ(module_hooks().dbnStatusCalls, row.statusCalls);
    // In the row that succeeds, the overridden memset_s left the memory as malloc gave it, so only
    // the tag is checked and not the reserved bytes.
    if (row.result == 0) {
        ASSERT_NE(device, sentinel);
        EXPECT_EQ(device->tag, HARDWARE_DEVICE_TAG);
        EXPECT_EQ(device->close(device), 0);
    } else {
        EXPECT_EQ(device, sentinel);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DisplayOpenFailure, ::testing::ValuesIn(kLoggedFailures));

TEST_F(DisplayModule, RecordsAreIndependent)
{
    hw_device_t *first = nullptr;
    hw_device_t *second = nullptr;
    ASSERT_EQ(open("kxdisplay", &first), 0);
    ASSERT_EQ(open("kxdisplay", &second), 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(module_hooks().dbnStatusCalls, 2);

    // A snapshot of the second record shows whether closing the first one writes to it.
    std::vector<unsigned char> before(sizeof(kx_display_device_t));
    std::memcpy(before.data(), second, before.size());
    EXPECT_EQ(first->close(first), 0);
    EXPECT_EQ(std::memcmp(before.data(), second, before.size()), 0);
    EXPECT_EQ(second->close(second), 0);
}

} // namespace
