/*
 * Turns the exporter's command line into checked options or a one-line error, and builds the help
 * text. parseExportArguments walks the arguments once and checks each value's own form, then hands
 * everything to finish, which settles the format first because the level limit depends on it and
 * on smooth. Level limits come from one test, fits; largestLevel searches it for the ranges named
 * in errors and help, so the text and the check agree. User text passes through printable before
 * it enters a message.
 */
#include "ExportOptions.h"
#include <icosphere/BuildSizes.h>
#include <icosphere/Icosphere.h>

#include "MessageText.h"
#include "OutputFile.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
// Room in a .glb for everything but the mesh: the headers, the JSON chunk (a few KiB) and the
// texture PNG (tens of KiB). The writer checks the real total as well.
constexpr std::uint64_t kGlbReserve = std::uint64_t{1} << 20;
// What a level of more than seven digits reads as: beyond every level that fits.
constexpr int kLevelTooLarge = 1 << 20;

// A .glb states its whole length in 32 bits: 32 bytes per vertex and 4 per index, plus the rest.
bool glbFits(int level, bool smooth) {
    const icosphere::BuildSizes sizes = icosphere::buildSizes(level, smooth);
    // The right side is 4294967295 - 1048576 = 4293918719 bytes, the most that vertices and
    // indices may take together.
    return 32 * sizes.vertices + 4 * sizes.indices <= kMax32 - kGlbReserve;
}

// Above the library's largest level its 32-bit counts overflow.
bool fits(int level, bool smooth, MeshFormat format) {
    // The order matters: buildSizes is reached only for a level within the library's limit, so its
    // counts have not overflowed when they are compared.
    return level <= icosphere::maxSubdivision &&
           (format != MeshFormat::glb || glbFits(level, smooth));
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be, hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A whole number, perhaps negative; values out of range come out as 0 or kLevelTooLarge, so
// that the range check refuses them with the rest.
bool parseLevel(const std::string& text, int& level) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    // Refuses the empty text, a lone "-", a leading "+", spaces and fractions; only digits may
    // follow the optional minus.
    if (text.size() == first || text.find_first_not_of("0123456789", first) != std::string::npos) {
        return false;
    }
    // Leading zeros are skipped before digits are counted, so "007" has one digit and reads as 7,
    // while "000" has none and reads as 0.
    const std::size_t significant = text.find_first_not_of('0', first);
    const std::size_t digits = significant == std::string::npos ? 0 : text.size() - significant;
    if (negative || digits == 0) {
        level = 0;
    } else {
        // Seven digits are at most 9999999, which fits an int, so strtol cannot overflow here;
        // "12345678" has eight and becomes 1048576 without being converted.
        level = digits > 7 ? kLevelTooLarge
                           : static_cast<int>(std::strtol(text.c_str() + significant, nullptr, 10));
    }
    return true;
}

bool parseRadius(const std::string& text, float& radius) {
    // strtof skips leading white space and would leave `end` at the terminator of an empty text,
    // so both are refused before it runs.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    char* end = nullptr;
    radius = std::strtof(text.c_str(), &end);
    // The whole text must be consumed: "1.5x" stops at the x and fails. "nan", "inf" and an
    // overflowing "1e99" do pass, and are left to the range check in finish.
    return *end == '\0';
}

ParsedArguments failure(std::string error) {
    ParsedArguments parsed;
    parsed.error = std::move(error);
    return parsed;
}

// Splits "--name=value" into name and value; other arguments keep their whole text as name.
void splitOption(const std::string& argument, std::string& name, std::string& value,
                 bool& hasValue) {
    const std::size_t equals = argument.find('=');
    // rfind from position 0 tests only the start of the text. "--level=5" splits into "--level"
    // and "5"; "-o=x" has a single dash, stays whole and ends as an unknown option. Only the first
    // "=" splits, so a file name or other value may contain more.
    hasValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
    name = hasValue ? argument.substr(0, equals) : argument;
    value = hasValue ? argument.substr(equals + 1) : std::string();
}

std::string levelRange(const ExportOptions& options) {
    std::string range =
        "level must be 1.." + std::to_string(largestLevel(options.smooth, options.format));
    if (options.format == MeshFormat::glb) {
        range += std::string(" for a ") + (options.smooth ? "smooth" : "flat") +
                 " .glb, whose length field is 32-bit";
    }
    return range;
}

// The checks that need every option: format, output and level against each other.
ParsedArguments finish(ExportOptions options, bool levelGiven, const std::string& levelText,
                       const std::string& radiusText) {
    // An explicit --format wins over the extension of the output name. From here on the format is
    // settled, which the checks below rely on.
    if (options.format == MeshFormat::none) {
        if (options.output.empty()) {
            return failure("give --format obj|ply|glb to write to standard output, or -o FILE");
        }
        options.format = formatFromName(options.output);
        if (options.format == MeshFormat::none) {
            return failure("cannot tell the format of '" + printable(options.output) +
                           "': name it .obj, .ply, .gltf or .glb, or give --format");
        }
    }
    // A .glb is one file and may go down a pipe; a .gltf refers to the files beside it.
    if (options.output.empty() && options.format == MeshFormat::gltf) {
        return failure("gltf cannot go to standard output, its .bin and .png go beside the file: "
                       "give -o FILE, or --format glb for a single file");
    }
    // glTF is Y-up by definition: its node turns the model upright, whatever is asked.
    if (options.zUp && (options.format == MeshFormat::gltf || options.format == MeshFormat::glb)) {
        return failure("--z-up is for obj and ply; glTF is always Y-up");
    }
    // The default level is not checked, only one that was given. The message quotes levelText
    // because the number may no longer be what was typed: "-5" is held as 0.
    if (levelGiven && (options.level < 1 || !fits(options.level, options.smooth, options.format))) {
        return failure(levelRange(options) + " (got " + printable(levelText) + ")");
    }
    // Written as a negated "inside the range" so that NaN, for which both comparisons are false,
    // is refused too.
    if (!(options.radius >= icosphere::smallestRadius &&
          options.radius <= icosphere::largestRadius)) {
        return failure("radius must be 1e-19..1e19 (got " + printable(radiusText) + ")");
    }
    ParsedArguments parsed;
    parsed.ok = true;
    parsed.options = options;
    return parsed;
}

} // namespace

MeshFormat formatFromName(const std::string& path) {
    const std::string name = baseName(path);
    // The last dot counts: "a.b.PLY" gives "ply". A name ending in a dot gives an empty extension,
    // which matches no format.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return MeshFormat::none;
    }
    const std::string extension = lowerCase(name.substr(dot + 1));
    for (MeshFormat format :
         {MeshFormat::obj, MeshFormat::ply, MeshFormat::gltf, MeshFormat::glb}) {
        if (extension == formatName(format)) {
            return format;
        }
    }
    return MeshFormat::none;
}

// formatFromName compares lower-cased extensions with these strings, so they must stay lower case
// and equal to the extensions accepted.
const char* formatName(MeshFormat format) {
    switch (format) {
    case MeshFormat::obj:
        return "obj";
    case MeshFormat::ply:
        return "ply";
    case MeshFormat::gltf:
        return "gltf";
    case MeshFormat::glb:
        return "glb";
    case MeshFormat::none:
        break;
    }
    return "none";
}

// Binary search between a level that fits and one that does not. It needs fits to change only once
// as the level grows, and it takes level 1 as fitting without testing it.
int largestLevel(bool smooth, MeshFormat format) {
    int low = 1;                              // fits
    int high = icosphere::maxSubdivision + 1; // does not
    while (high - low > 1) {
        // Lies strictly between the two bounds while they are more than 1 apart (1 and 9 give 5),
        // so each round narrows the range and the loop ends.
        const int middle = low + (high - low) / 2;
        (fits(middle, smooth, format) ? low : high) = middle;
    }
    return low;
}

// Options may come in any order, and a repeated --level, --radius, --format or -o overrides the
// one before it. The first error found is returned at once.
ParsedArguments parseExportArguments(const std::vector<std::string>& arguments) {
    ExportOptions options;
    bool levelGiven = false;
    std::string levelText;
    std::string radiusText = "1";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name;
        std::string value;
        bool hasValue = false;
        splitOption(arguments[i], name, value, hasValue);
        // Each name listed here needs a branch of its own below: the last branch takes whatever is
        // left as the value of -o.
        const bool takesValue = name == "--level" || name == "--radius" || name == "--format" ||
                                name == "--uv" || name == "-o";
        // Help ends the parsing at once, so mistakes after it go unreported, while one before it
        // has already returned its error. "--help=x" falls through to the unknown options, as does
        // "--smooth=x".
        if (name == "--help" && !hasValue) {
            ParsedArguments parsed;
            parsed.ok = true;
            parsed.help = true;
            return parsed;
        }
        if (name == "--smooth" && !hasValue) {
            options.smooth = true;
            continue;
        }
        if (name == "--z-up" && !hasValue) {
            options.zUp = true;
            continue;
        }
        if (!takesValue) {
            return failure("unknown option '" + printable(arguments[i]) + "' (see --help)");
        }
        if (!hasValue) {
            if (i + 1 == arguments.size()) {
                return failure(name + " needs a value (see --help)");
            }
            // The next argument is taken whatever it looks like, and skipped by the loop. "--level
            // -3" therefore reaches the range check with its minus sign instead of being read as
            // an option.
            value = arguments[++i];
        }
        if (name == "--level") {
            if (!parseLevel(value, options.level)) {
                return failure("level must be a whole number, not '" + printable(value) + "'");
            }
            levelGiven = true;
            levelText = value;
        } else if (name == "--radius") {
            if (!parseRadius(value, options.radius)) {
                return failure("radius must be a number, not '" + printable(value) + "'");
            }
            radiusText = value;
        } else if (name == "--format") {
            // The added dot makes the value look like an extension, so "OBJ" becomes ".OBJ" and
            // goes through the same case-insensitive lookup as file names.
            options.format = formatFromName("." + value);
            if (options.format == MeshFormat::none) {
                return failure("unknown format '" + printable(value) +
                               "': use obj, ply, gltf or glb");
            }
        } else if (name == "--uv") {
            if (value != "net" && value != "equirect") {
                return failure("unknown texture mapping '" + printable(value) +
                               "': use net or equirect");
            }
            // The mapping is made from the smooth construction: shared vertices, radial normals.
            options.equirect = value == "equirect";
            // Or-ed, so that "--uv net" does not undo a --smooth given earlier.
            options.smooth = options.smooth || options.equirect;
        } else if (value.empty()) {
            // An empty output stands for standard output in the options, so an empty name must
            // stop here or it would silently redirect the mesh.
            return failure("-o needs a file name");
        } else {
            // "-" is standard output, as in every Unix tool; a file of that name is "./-".
            options.output = value == "-" ? std::string() : value;
        }
    }
    // Runs after the loop because --smooth, --format or -o may follow --level and change its
    // limit.
    return finish(options, levelGiven, levelText, radiusText);
}

// The level limits are computed, with ply standing for obj and gltf as well, since only glb has a
// limit of its own. The radius range and the default level are plain text and must be changed by
// hand along with the values they describe.
std::string usageText() {
    const auto level = [](bool smooth, MeshFormat format) {
        return std::to_string(largestLevel(smooth, format));
    };
    return "usage: icosphere-export [--level N] [--radius R] [--smooth] [--z-up]\n"
           "                        [--uv net|equirect] [--format obj|ply|gltf|glb]\n"
           "                        [-o FILE]\n"
           "Writes the icosphere mesh: positions, normals, texture coordinates, triangles.\n"
           "  --level N    subdivision level, default 3: 1.." +
           level(false, MeshFormat::ply) + " flat, 1.." + level(true, MeshFormat::ply) +
           " smooth;\n"
           "               in a .glb (32-bit length) 1.." +
           level(false, MeshFormat::glb) + " flat, 1.." + level(true, MeshFormat::glb) +
           " smooth.\n"
           "               Written as it is computed, in a few MB at any level; the\n"
           "               equirect mapping is held whole (about 0.9 KB x N^2).\n"
           "  --radius R   sphere radius, 1e-19..1e19 (default 1)\n"
           "  --smooth     shared vertices, normals from the centre (default: flat faces)\n"
           "  --z-up       obj and ply in the library's frame, poles on Z (default: Y up)\n"
           "  --uv M       net (default: the 20-face net, its texture beside the file) or\n"
           "               equirect (latitude-longitude, smooth; bring your own image)\n"
           "  --format F   obj (text), ply (binary), gltf (.gltf with .bin and .png beside\n"
           "               it) or glb; by default from the extension of FILE\n"
           "  -o FILE      output file; - or none: standard output (obj, ply, glb; a file\n"
           "               named - is ./-)\n"
           "  --help       this text\n"
           "The template texture comes as NAME.png beside an obj (with NAME.mtl), ply or\n"
           "gltf file, inside a glb. A file appears only once complete; a device or FIFO\n"
           "is written directly (an obj or ply there without its texture).\n";
}
