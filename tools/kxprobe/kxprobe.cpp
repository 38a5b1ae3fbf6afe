// kxprobe: loads a display module the way the platform's loader does and
// reports what it finds, so a module can be checked on a development host.
//
//   kxprobe [--id ID] [--device NAME] MODULE.so
//   kxprobe --help | --version
//
// Exit status: 0 when the module loads, opens and closes its device (and
// for --help and --version); 1 on any failure (one line on stderr names the
// cause); 2 on bad usage.

#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <hardware/hardware.h>

#include "kx_display_device.h"
#include "module_file.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kUsage[] = "usage: kxprobe [--id ID] [--device NAME] MODULE.so";

// Continues the usage line: main prints kUsage and a newline first, and the indent lines up with
// the text after "usage: ".
constexpr char kHelp[] =
    "       kxprobe --help | --version\n"
    "\n"
    "Loads a display hardware module as the platform's loader does, opens its\n"
    "device and prints the module descriptor, the device header and every\n"
    "operation slot with the function that it holds.\n"
    "\n"
    "  --id ID        module id that the descriptor must carry (default \"" KX_DISPLAY_MODULE_ID "\")\n"
    "  --device NAME  device name to open (default \"" KX_DISPLAY_DEVICE_NAME "\")\n"
    "  --help         print this help and exit\n"
    "  --version      print the probe's version and exit\n"
    "  --             end of options: the next argument is the module file\n"
    "\n"
    "A MODULE.so without a '/' is the file in the current folder; the library\n"
    "search path is not consulted.\n"
    "\n"
    "Exit status: 0 when the module loads, opens and closes its device; 1 on\n"
    "any failure, named in one line on stderr; 2 on bad usage.\n";

enum class Request { Probe, Help, Version, BadUsage };

// The pointers refer to argv or to literals, so nothing is owned or freed. A null path means that
// no file has been named yet.
struct Options {
    const char *path = nullptr;
    const char *expectedId = KX_DISPLAY_MODULE_ID;
    const char *deviceName = KX_DISPLAY_DEVICE_NAME;
};

// Returns the exit status, so a caller can report and leave in one statement. The attribute lets
// the compiler check the arguments against the format.
[[gnu::format(printf, 1, 2)]] int fail(const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("kxprobe: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    return kExitFailure;
}

// The counterpart of fail for parse: it adds the usage text on the same line and returns the
// request that main turns into exit status 2.
[[gnu::format(printf, 1, 2)]] Request usage_error(const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("kxprobe: ", stderr);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "; %s (see kxprobe --help)\n", kUsage);
    return Request::BadUsage;
}

// Reads the arguments from left to right. --help and --version return at once, so what follows
// them is not looked at, while an error before them wins. If --id or --device is repeated, the
// last value counts.
Request parse(int argc, char **argv, Options &options)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        // Points at the field that the option sets, or is null if the argument is not an option
        // with a value.
        const char **value = std::strcmp(argument, "--id") == 0       ? &options.expectedId
                             : std::strcmp(argument, "--device") == 0 ? &options.deviceName
                                                                      : nullptr;
        // This test has to come first, so that after "--" even a name like "-x.so" or "--id" is
        // taken as the file. A lone "-" and an empty argument count as file names too.
        if (optionsEnded || argument[0] != '-' || argument[1] == '\0') {
            if (options.path != nullptr) {
                return usage_error("more than one module file: '%s'", argument);
            }
            options.path = argument;
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "--help") == 0) {
            return Request::Help;
        } else if (std::strcmp(argument, "--version") == 0) {
            return Request::Version;
        } else if (value != nullptr) {
            // The next argument is taken as the value whatever it looks like: "--id --help" asks
            // for a module whose id is "--help".
            if (i + 1 >= argc) {
                return usage_error("option %s needs a value", argument);
            }
            *value = argv[++i];
        } else {
            return usage_error("unknown option '%s'", argument);
        }
    }
    if (options.path == nullptr) {
        return usage_error("no module file named");
    }
    return Request::Probe;
}

// Printing a null pointer with %s is undefined, and a module under test may leave its texts null.
const char *text_or_null(const char *text)
{
    return text != nullptr ? text : "(null)";
}

// Names what a code pointer points at: the exported symbol and the file
// that holds it, or a note when the address is not an exported symbol.
void describe_function(const void *address, char *out, std::size_t outSize)
{
    Dl_info info{};
    if (address == nullptr) {
        std::snprintf(out, outSize, "empty");
    } else if (dladdr(address, &info) == 0) {
        std::snprintf(out, outSize, "%p (not in any loaded file)", address);
    } else {
        // Keeps what follows the last slash, so "/a/b/libx.so" becomes "libx.so"; a path without a
        // slash is used whole.
        const char *file = info.dli_fname != nullptr ? std::strrchr(info.dli_fname, '/') : nullptr;
        file = file != nullptr ? file + 1 : text_or_null(info.dli_fname);
        // dladdr reports the nearest symbol at or below the address. Without the exact match, an
        // internal function would be shown under the name of an exported neighbour.
        if (info.dli_sname != nullptr && info.dli_saddr == address) {
            std::snprintf(out, outSize, "%-36s %s", info.dli_sname, file);
        } else {
            std::snprintf(out, outSize, "%-36s %s", "(internal function)", file);
        }
    }
}

void print_descriptor(const hw_module_t &module)
{
    std::printf("Module descriptor %s\n", HAL_MODULE_INFO_SYM_AS_STR);
    std::printf("  %-20s 0x%08X (module tag)\n", "tag", module.tag);
    // The high byte is the major and the low byte the minor version: 0x0100 prints as 1.0.
    std::printf("  %-20s %u.%u\n", "module API version", module.module_api_version >> 8,
                module.module_api_version & 0xFFu);
    std::printf("  %-20s %u.%u\n", "HAL API version", module.hal_api_version >> 8,
                module.hal_api_version & 0xFFu);
    std::printf("  %-20s %s\n", "id", text_or_null(module.id));
    std::printf("  %-20s %s\n", "name", text_or_null(module.name));
    std::printf("  %-20s %s\n", "author", text_or_null(module.author));
    // Shows the handle only because main stores it in the descriptor before calling this.
    std::printf("  %-20s %p (library handle, stored as the loader does)\n", "dso", module.dso);
}

// A wrong tag or a foreign module pointer is only shown here; it does not change the exit status.
void print_device(const hw_device_t &common, const hw_module_t *module)
{
    char close[160];
    describe_function(reinterpret_cast<const void *>(common.close), close, sizeof(close));
    std::printf("  %-20s 0x%08X (%s)\n", "tag", common.tag,
                common.tag == HARDWARE_DEVICE_TAG ? "device tag" : "NOT the device tag");
    std::printf("  %-20s %u\n", "version", common.version);
    std::printf("  %-20s %s\n", "module", common.module == module ? "the descriptor above" : "another descriptor");
    std::printf("  %-20s %s\n", "close", close);
}

int print_slots(const kx_display_device_t &device)
{
    void *slots[KX_DISPLAY_SLOT_COUNT];
    // Copies everything behind the header as an array of pointers, so the slots can be walked by
    // index without naming the members. This needs the slots to follow the header without a gap.
    std::memcpy(slots, reinterpret_cast<const unsigned char *>(&device) + sizeof(hw_device_t), sizeof(slots));

    std::printf("\n  %4s  %6s  %-36s %s\n", "slot", "offset", "function", "library");
    int filled = 0;
    for (int i = 0; i < KX_DISPLAY_SLOT_COUNT; ++i) {
        char name[160];
        describe_function(slots[i], name, sizeof(name));
        // The offset counts from the start of the record: header size plus pointer size times the
        // index.
        std::printf("  %4d  %6zu  %s\n", i, sizeof(hw_device_t) + sizeof(void *) * static_cast<std::size_t>(i), name);
        filled += slots[i] != nullptr ? 1 : 0;
    }
    std::printf("\n  %d slots filled, %d empty\n", filled, KX_DISPLAY_SLOT_COUNT - filled);
    return filled;
}

} // namespace

// Works in steps that each rely on the one before: check the file, load it, validate the
// descriptor, open the device, print, close. The first failure ends the run with its own message.
int main(int argc, char **argv)
{
    Options options;
    switch (parse(argc, argv, options)) {
    case Request::Help:
        std::printf("%s\n%s", kUsage, kHelp);
        return 0;
    case Request::Version:
        std::printf("kxprobe %s\n", KX_PROBE_VERSION);
        return 0;
    case Request::BadUsage:
        return kExitUsage;
    case Request::Probe:
        break;
    }
    char why[160];
    // Comes before dlopen, because loading a library already runs its initialisers.
    if (!check_module_file(options.path, why, sizeof(why))) {
        return fail("%s: %s", options.path, why);
    }

    // A bare file name means the file here, as a person means it; dlopen
    // would search the library path for it instead.
    const std::string loadPath = std::strchr(options.path, '/') != nullptr ? options.path : std::string("./") + options.path;
    // As the platform loader does: resolve everything now, keep it local.
    void *handle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return fail("cannot load %s: %s", options.path, dlerror());
    }
    auto *module = static_cast<hw_module_t *>(dlsym(handle, HAL_MODULE_INFO_SYM_AS_STR));
    if (module == nullptr) {
        return fail("%s exports no module descriptor \"%s\"", options.path, HAL_MODULE_INFO_SYM_AS_STR);
    }
    // The tag is compared before any other field is used: with a wrong tag the symbol may not be a
    // descriptor at all, and its id might not be a pointer to text.
    if (module->tag != HARDWARE_MODULE_TAG) {
        return fail("%s: descriptor tag is 0x%08X, not the module tag 0x%08X", options.path, module->tag,
                    HARDWARE_MODULE_TAG);
    }
    if (module->id == nullptr || std::strcmp(module->id, options.expectedId) != 0) {
        return fail("module id is \"%s\", expected \"%s\"", text_or_null(module->id), options.expectedId);
    }
    // Written into the module's own data, so the descriptor has to be writable.
    module->dso = handle;

    std::printf("Module file         %s\n\n", options.path);
    print_descriptor(*module);

    // Checked after the descriptor is printed, so a module without an open operation still gets
    // that part of the report.
    if (module->methods == nullptr || module->methods->open == nullptr) {
        return fail("module \"%s\" has no open operation", module->id);
    }
    hw_device_t *common = nullptr;
    const int opened = module->methods->open(module, options.deviceName, &common);
    // Both are needed: a module that returns 0 but hands back no device also counts as failed, and
    // the message then shows 0.
    if (opened != 0 || common == nullptr) {
        return fail("opening device \"%s\" failed with %d", options.deviceName, opened);
    }

    std::printf("\nDevice \"%s\"\n", options.deviceName);
    print_device(*common, module);
    print_slots(*reinterpret_cast<const kx_display_device_t *>(common));

    // The device must not be touched after this call, so all printing of it comes earlier.
    const int closed = common->close(common);
    std::printf("\nDevice closed (close returned %d)\n", closed);
    // A module that loads and opens but fails to close still makes the probe fail.
    return closed == 0 ? 0 : kExitFailure;
}
