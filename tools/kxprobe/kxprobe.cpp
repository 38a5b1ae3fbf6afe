// kxprobe: loads a display module the way the platform's loader does and
// reports what it finds, so a module can be checked on a development host.
//
//   kxprobe [--id ID] [--device NAME] MODULE.so
//   kxprobe -h | --help | -V | --version
//
// Exit status: 0 when the module loads, opens and closes its device (and
// for --help and --version); 1 on any failure (one line on stderr names the
// cause); 2 on bad usage.
//
// Every message is one line of one form: "kxprobe: MODULE.so: what failed"
// for a module that fails, "kxprobe: what is wrong; usage: ..." for bad
// usage.

#include <dlfcn.h>
#include <getopt.h>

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

constexpr char kHelp[] =
    "       kxprobe -h | --help | -V | --version\n"
    "\n"
    "Loads a display hardware module as the platform's loader does, opens its\n"
    "device and prints the module descriptor, the device header and every\n"
    "operation slot with the function that it holds.\n"
    "\n"
    "  --id ID        module id that the descriptor must carry\n"
    "                 (default \"" KX_DISPLAY_MODULE_ID "\")\n"
    "  --device NAME  device name to open (default \"" KX_DISPLAY_DEVICE_NAME "\")\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the probe's version and exit\n"
    "  --             end of options: the next argument is the module file\n"
    "\n"
    "A value may also follow its option after '=' (--id=ID). A MODULE.so\n"
    "without a '/' is the file in the current folder; the library search\n"
    "path is not consulted.\n"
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

// Long options without a short form take values past every character, so
// that getopt_long can never confuse them with one.
enum OptionCode : int { kOptionId = 256, kOptionDevice };

constexpr char kShortOptions[] = ":hV";
constexpr option kLongOptions[] = {
    {"id", required_argument, nullptr, kOptionId},
    {"device", required_argument, nullptr, kOptionDevice},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The long name of an option code, for messages about it.
const char *long_name(int code)
{
    for (const option &entry : kLongOptions) {
        if (entry.name != nullptr && entry.val == code) {
            return entry.name;
        }
    }
    return "?";
}

// Every failure of the module itself: "kxprobe: MODULE: what failed".
[[gnu::format(printf, 2, 3)]] int fail(const char *path, const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fprintf(stderr, "kxprobe: %s: ", path);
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

// Names the option that getopt_long refused (it left the option's code in
// optopt, 0 for an unknown long option); `word` is the word of the command
// line that it last read.
Request refused_option(const char *word)
{
    if (optopt == 'h' || optopt == 'V') {
        // Only the long form can carry a value: "--help=yes".
        const char *equals = std::strchr(word, '=');
        const int nameLength = equals != nullptr ? static_cast<int>(equals - word) : static_cast<int>(std::strlen(word));
        return usage_error("option '%.*s' takes no value", nameLength, word);
    }
    if (optopt != 0) {
        return usage_error("unknown option '-%c'", optopt);
    }
    return usage_error("unknown option '%s'", word);
}

Request parse(int argc, char **argv, Options &options)
{
    opterr = 0; // every message is ours, in the probe's one form
    optind = 1;
    for (;;) {
        const int code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        switch (code) {
        case -1:
            break;
        case 'h':
            return Request::Help;
        case 'V':
            return Request::Version;
        case kOptionId:
            options.expectedId = optarg;
            continue;
        case kOptionDevice:
            options.deviceName = optarg;
            continue;
        case ':':
            return usage_error("option '--%s' needs a value", long_name(optopt));
        default:
            return refused_option(argv[optind - 1]);
        }
        break;
    }
    if (optind >= argc) {
        return usage_error("no module file named");
    }
    if (optind + 1 < argc) {
        return usage_error("more than one module file: '%s'", argv[optind + 1]);
    }
    options.path = argv[optind];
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
    if (!check_module_file(options.path, why, sizeof(why))) {
        return fail(options.path, "%s", why);
    }

    // A bare file name means the file here, as a person means it; dlopen
    // would search the library path for it instead.
    const std::string loadPath = std::strchr(options.path, '/') != nullptr ? options.path : std::string("./") + options.path;
    // As the platform loader does: resolve everything now, keep it local.
    void *handle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return fail(options.path, "cannot load: %s", dlerror());
    }
    auto *module = static_cast<hw_module_t *>(dlsym(handle, HAL_MODULE_INFO_SYM_AS_STR));
    if (module == nullptr) {
        return fail(options.path, "exports no module descriptor \"%s\"", HAL_MODULE_INFO_SYM_AS_STR);
    }
    if (module->tag != HARDWARE_MODULE_TAG) {
        return fail(options.path, "descriptor tag is 0x%08X, not the module tag 0x%08X", module->tag,
                    HARDWARE_MODULE_TAG);
    }
    if (module->id == nullptr || std::strcmp(module->id, options.expectedId) != 0) {
        return fail(options.path, "module id is \"%s\", expected \"%s\"", text_or_null(module->id),
                    options.expectedId);
    }
    module->dso = handle;

    std::printf("Module file         %s\n\n", options.path);
    print_descriptor(*module);

    if (module->methods == nullptr || module->methods->open == nullptr) {
        return fail(options.path, "module \"%s\" has no open operation", module->id);
    }
    hw_device_t *common = nullptr;
    const int opened = module->methods->open(module, options.deviceName, &common);
    if (opened != 0 || common == nullptr) {
        return fail(options.path, "opening device \"%s\" failed with %d", options.deviceName, opened);
    }

    std::printf("\nDevice \"%s\"\n", options.deviceName);
    print_device(*common, module);
    print_slots(*reinterpret_cast<const kx_display_device_t *>(common));

    const int closed = common->close(common);
    std::printf("\nDevice closed (close returned %d)\n", closed);
    if (closed != 0) {
        return fail(options.path, "closing device \"%s\" returned %d", options.deviceName, closed);
    }
    return 0;
}
