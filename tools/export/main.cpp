// icosphere-export: writes the icosphere mesh as OBJ, PLY, glTF or GLB (see --help).
#include "AvailableMemory.h"
#include "ByteSink.h"
#include "ConsoleLineEnds.h"
#include "ExportOptions.h"
#include "MeshWriters.h"
#include "MessageText.h"
#include "OutputFile.h"
#include "TemplatePng.h"
#include <icosphere/Icosphere.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>


namespace {

// Builds at about this many triangles a second or more, so larger ones say that they started.
constexpr std::uint64_t kTrianglesShownBuilding = 20'000'000;

int report(const std::string& message, int status) {
    Progress::endOpenLine();
    std::fprintf(stderr, "icosphere-export: %s\n", message.c_str());
    std::fflush(stderr);
    return status;
}

// "1.5 GiB", or below a gibibyte "20 MiB".
std::string gibibytes(std::uint64_t bytes) {
    char text[32];
    if (bytes < (std::uint64_t{1} << 30)) {
        std::snprintf(text, sizeof text, "%.0f MiB", static_cast<double>(bytes) / (1 << 20));
    } else {
        std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / (1 << 30));
    }
    return text;
}

// What an export holds at its peak. The library's sphere is computed a few rows at a time: its
// layout's tables, the rows' scratch and the buffers of a few megabytes the rows go through on
// their way to the file (a run of rows, a writer's chunk, the sink's buffer, a little slack).
// The equirectangular mapping is made whole, its peak bounded by the library without building.
std::uint64_t memoryNeeded(const ExportOptions& options) {
    if (options.equirect) {
        return icosphere::equirectPeakBound(options.level);
    }
    const icosphere::BuildLayout layout(options.level, options.smooth);
    return layout.tableBytes() + layout.scratchBytes() + (std::uint64_t{6} << 20);
}

// A level that needs more than the process may have would only end in swapping, the kernel's OOM
// killer or a failed allocation half-way, so it is refused before anything is built or written.
bool memoryFits(const ExportOptions& options, std::string& error) {
    const std::uint64_t need = memoryNeeded(options);
    const MemoryLimit limit = tightestMemoryLimit();
    if (limit.kind == MemoryLimit::Kind::unknown || need <= limit.bytes) {
        return true;
    }
    const std::string have = gibibytes(limit.bytes);
    const char* remedy = "; try a smaller level";
    std::string than;
    switch (limit.kind) {
    case MemoryLimit::Kind::physical:
        than = "this machine's " + have;
        break;
    case MemoryLimit::Kind::available:
        than = "the " + have + " this machine has available";
        remedy = "; try a smaller level or free memory";
        break;
    case MemoryLimit::Kind::addressSpace:
        than = "the " + have + " left under the address-space limit (ulimit -v)";
        remedy = "; raise the limit or try a smaller level";
        break;
    case MemoryLimit::Kind::dataSegment:
        than = "the " + have + " left under the data limit (ulimit -d)";
        remedy = "; raise the limit or try a smaller level";
        break;
    case MemoryLimit::Kind::controlGroup:
        than = "the " + have + " left in this process's cgroup (memory.max)";
        remedy = "; raise its memory.max or try a smaller level";
        break;
    case MemoryLimit::Kind::unknown:
        break;
    }
    error = "level " + std::to_string(options.level) + " needs about " + gibibytes(need) +
            " of memory for the sphere, more than " + than + remedy;
    return false;
}

// The line an allocation failure ends with, made before anything is allocated for the sphere: the
// handler may allocate nothing.
char outOfMemoryLine[160] = "icosphere-export: out of memory\n";
std::size_t outOfMemoryLength = std::strlen(outOfMemoryLine);

// Any allocation that fails ends the export with one line and status 1, leaving nothing: no
// exception to unwind through half-written files, only async-signal-safe calls.
void outOfMemory() {
    // Nothing is left to do when standard error refuses the line.
    if (Progress::lineOpen() && write(STDERR_FILENO, "\n", 1) < 0) {
    }
    if (write(STDERR_FILENO, outOfMemoryLine, outOfMemoryLength) < 0) {
    }
    removeUncommittedFiles();
    _exit(1);
}

void prepareOutOfMemoryLine(const ExportOptions& options) {
    const std::uint64_t need = memoryNeeded(options);
    const int length = std::snprintf(
        outOfMemoryLine, sizeof outOfMemoryLine,
        "icosphere-export: out of memory for level %d (about %s); try a smaller level\n",
        options.level, gibibytes(need).c_str());
    outOfMemoryLength = length > 0 && std::size_t(length) < sizeof outOfMemoryLine
                            ? std::size_t(length)
                            : std::strlen(outOfMemoryLine);
}

// From the moment the files are put in place to the end, SIGINT, SIGTERM and SIGHUP wait, and the
// end discards them: what remains (giving a large sphere's memory back takes most of a second at
// level 1000) must not turn an export that succeeded into one a signal ended. Taken before the
// commit, which holds them anyway, so that none slips in between.
void holdSignalsToTheEnd() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&held, signal);
    }
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

icosphere::EquirectSphere buildEquirect(const ExportOptions& options) {
    const std::uint64_t triangles = icosphere::buildSizes(options.level, true).triangles;
    if (triangles >= kTrianglesShownBuilding && isatty(STDERR_FILENO) == 1) {
        report("building the sphere: " + std::to_string(triangles) + " triangles", 0);
    }
    return icosphere::EquirectSphere(options.radius, options.level);
}

// The sphere an export writes: the library's construction, computed a few rows at a time as the
// writer goes, or the equirectangular mapping, which is made whole from the smooth build.
class BuiltSphere {
public:
    explicit BuiltSphere(const ExportOptions& options)
        : equirect_(options.equirect
                        ? std::make_optional<icosphere::EquirectSphere>(buildEquirect(options))
                        : std::nullopt),
          source_(equirect_ ? MeshSource::of(*equirect_, options.level)
                            : MeshSource::streamed(options.radius, options.level, options.smooth)) {
    }
    BuiltSphere(const BuiltSphere&) = delete;
    BuiltSphere& operator=(const BuiltSphere&) = delete;

    const MeshSource& source() const { return source_; }

private:
    std::optional<icosphere::EquirectSphere> equirect_;
    MeshSource source_; // reads the mapping above, if there is one
};

// The net's texture, or none for the equirectangular mapping, whose image the user brings.
const std::vector<unsigned char>& textureFor(const ExportOptions& options) {
    static const std::vector<unsigned char> none;
    return options.equirect ? none : templatePng();
}

std::uint64_t streamBytes(const MeshSource& mesh, MeshFormat format) {
    if (format == MeshFormat::ply) {
        return plyBodyBytes(mesh);
    }
    // OBJ's size is not known ahead: about 92 bytes a vertex for its v, vt and vn lines, and an
    // "f" line of nine copies of the largest index and 11 more bytes a triangle.
    const std::uint64_t vertices = mesh.vertexCount();
    const std::uint64_t indexDigits = std::to_string(vertices).size();
    return vertices * 92 + mesh.triangleCount() * (9 * indexDigits + 11);
}

// A file written beside the mesh: `name` is what the mesh refers to it by, `path` where it lies.
struct Beside {
    const char* extension;
    std::string name;
    std::string path;
};

// A .gltf names the file by its URI; OBJ and PLY by a name that is one token, which the file
// then has.
Beside besideMesh(const std::string& output, const char* extension, MeshFormat format) {
    const std::string file = stemOf(output) + "." + extension;
    const std::string name = format == MeshFormat::gltf ? uriReference(file) : tokenSafeName(file);
    return {extension, name, folderPart(output) + (format == MeshFormat::gltf ? file : name)};
}

// The mesh and the files beside it must be as many files as names, or one would overwrite
// another (-o sphere.bin for a .gltf, or a name that links to another). Compared as the files
// the opened names lead to; nothing is written then.
bool filesDistinct(const ExportOptions& options, const OutputFile& mesh,
                   const std::vector<std::pair<const Beside*, const OutputFile*>>& beside,
                   std::string& error) {
    std::vector<const OutputFile*> files = {&mesh};
    std::vector<std::string> labels = {""};
    for (const auto& [file, opened] : beside) {
        files.push_back(opened);
        labels.push_back(std::string("the .") + file->extension);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (!files[i]->sameFileAs(*files[j])) {
                continue;
            }
            const std::string what = i == 0 ? labels[j] : labels[i] + " and " + labels[j];
            const std::string other = folderPart(options.output) + stemOf(options.output) + "." +
                                      formatName(options.format);
            error =
                cannotWrite(options.output, what + " written beside it would be the same file") +
                (other != options.output ? " (name it " + printable(other) + ")"
                                         : " (give -o another name)");
            return false;
        }
    }
    return true;
}

// A file that is synced before it takes its name is written back as it is written; a device or
// FIFO written directly is never synced.
ByteSink::WriteBack writeBackOf(const OutputFile& file) {
    return file.direct() ? ByteSink::WriteBack::whenTheSystemChooses
                         : ByteSink::WriteBack::behindTheWrites;
}

// A small file written whole; false with the message when it cannot be.
bool writeWhole(OutputFile& file, const void* data, std::size_t size, std::string& error) {
    ByteSink out(file.stream(), nullptr);
    out.write(data, size);
    if (!out.finish()) {
        error = cannotWrite(file.path(), std::strerror(out.error()));
    }
    return out.ok();
}

// `linked`: the name of the file beside the mesh that it refers to (OBJ's .mtl, PLY's .png);
// empty for a bare mesh.
void writeMesh(ByteSink& out, const MeshSource& mesh, const ExportOptions& options,
               const std::string& linked) {
    const MeshFrame frame = options.zUp ? MeshFrame::zUp : MeshFrame::yUp;
    if (options.format == MeshFormat::obj) {
        writeObj(out, mesh, frame, linked);
    } else {
        writePly(out, mesh, frame, linked);
    }
}

// OBJ, PLY and GLB to standard output: the bare mesh, with nothing beside it (a GLB holds its
// texture).
int exportToStandardOutput(const ExportOptions& options) {
    Progress progress("writing to standard output");
    const BuiltSphere built(options);
    const MeshSource& source = built.source();
    ByteSink out(stdout, &progress);
    if (options.format == MeshFormat::glb) {
        const std::vector<unsigned char>& png = textureFor(options);
        const std::string json = gltfJson(source, {}, png.size());
        progress.setTotal(glbBytes(source, json, png.size()));
        if (!writeGlb(out, source, json, png)) {
            return report("level " + std::to_string(options.level) +
                              " is too large for a .glb, whose length field is 32-bit",
                          1);
        }
    } else {
        progress.setTotal(streamBytes(source, options.format));
        writeMesh(out, source, options, {});
    }
    if (!out.finish()) {
        return report(cannotWrite("standard output", std::strerror(out.error())), 1);
    }
    holdSignalsToTheEnd();
    return 0;
}

// OBJ and PLY to a file, with the template PNG beside it (and for OBJ the .mtl that names it).
// A device or FIFO has no folder for them: it gets the bare mesh, as standard output does.
int exportStream(const ExportOptions& options) {
    OutputFile mesh;
    if (!mesh.open(options.output)) {
        return report(mesh.error(), 1);
    }
    const bool obj = options.format == MeshFormat::obj;
    const bool textured = !mesh.direct() && !options.equirect;
    const Beside material = besideMesh(options.output, "mtl", options.format);
    const Beside texture = besideMesh(options.output, "png", options.format);
    OutputFile mtl;
    OutputFile image;
    const std::vector<unsigned char>& png = templatePng();
    if (textured) {
        if (obj &&
            !mtl.open(material.path, OutputFile::Special::refuse, OutputFile::Links::refuse)) {
            return report(mtl.error(), 1);
        }
        if (!image.open(texture.path, OutputFile::Special::refuse, OutputFile::Links::refuse)) {
            return report(image.error(), 1);
        }
        std::vector<std::pair<const Beside*, const OutputFile*>> beside = {{&texture, &image}};
        if (obj) {
            beside.push_back({&material, &mtl});
        }
        std::string error;
        if (!filesDistinct(options, mesh, beside, error)) {
            return report(error, 2);
        }
    }
    Progress progress("writing " + options.output);
    // The sphere's buffers and the sink's are given back before the files beside it are written.
    {
        const BuiltSphere built(options);
        const MeshSource& source = built.source();
        progress.setTotal(streamBytes(source, options.format));
        ByteSink out(mesh.stream(), &progress, writeBackOf(mesh));
        writeMesh(out, source, options, textured ? (obj ? material : texture).name : std::string());
        if (!out.finish()) {
            return report(cannotWrite(options.output, std::strerror(out.error())), 1);
        }
    }
    std::string error;
    std::vector<OutputFile*> files;
    if (textured) {
        const std::string mtlContent = mtlText(texture.name);
        if (!writeWhole(image, png.data(), png.size(), error) ||
            (obj && !writeWhole(mtl, mtlContent.data(), mtlContent.size(), error))) {
            return report(error, 1);
        }
        files = obj ? std::vector<OutputFile*>{&image, &mtl} : std::vector<OutputFile*>{&image};
    }
    files.push_back(&mesh);
    holdSignalsToTheEnd();
    return commitTogether(files, error) ? 0 : report(error, 1);
}

int exportGlb(const ExportOptions& options) {
    OutputFile file;
    if (!file.open(options.output)) {
        return report(file.error(), 1);
    }
    const std::vector<unsigned char>& png = textureFor(options);
    // Started before the build, so that the second counts from the start of the export.
    Progress progress("writing " + options.output);
    const BuiltSphere built(options);
    const MeshSource& source = built.source();
    const std::string json = gltfJson(source, {}, png.size());
    progress.setTotal(glbBytes(source, json, png.size()));
    ByteSink out(file.stream(), &progress, writeBackOf(file));
    if (!writeGlb(out, source, json, png)) {
        return report("level " + std::to_string(options.level) +
                          " is too large for a .glb, whose length field is 32-bit",
                      1);
    }
    if (!out.finish()) {
        return report(cannotWrite(options.output, std::strerror(out.error())), 1);
    }
    holdSignalsToTheEnd();
    return file.commit() ? 0 : report(file.error(), 1);
}

// A .gltf with its .bin and .png beside it; the three appear together or not at all.
int exportGltf(const ExportOptions& options) {
    // Said before the files are opened, which would only call it "not a regular file".
    struct stat info {};
    if (stat(options.output.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
        !S_ISDIR(info.st_mode)) {
        return report(cannotWrite(options.output, "a .gltf needs a regular file, with its .bin "
                                                  "and .png beside it (use --format glb)"),
                      1);
    }
    const Beside buffer = besideMesh(options.output, "bin", options.format);
    const Beside texture = besideMesh(options.output, "png", options.format);
    OutputFile gltf;
    OutputFile bin;
    OutputFile image;
    if (!gltf.open(options.output, OutputFile::Special::refuse)) {
        return report(gltf.error(), 1);
    }
    const std::vector<unsigned char>& png = textureFor(options);
    const bool textured = !png.empty();
    std::vector<std::pair<OutputFile*, const Beside*>> beside = {{&bin, &buffer}};
    if (textured) {
        beside.push_back({&image, &texture});
    }
    for (auto [file, name] : beside) {
        if (!file->open(name->path, OutputFile::Special::refuse, OutputFile::Links::refuse)) {
            return report(file->error(), 1);
        }
    }
    std::vector<std::pair<const Beside*, const OutputFile*>> opened;
    for (auto [file, name] : beside) {
        opened.push_back({name, file});
    }
    std::string error;
    if (!filesDistinct(options, gltf, opened, error)) {
        return report(error, 2);
    }
    // Started before the build, so that the second counts from the start of the export.
    Progress progress("writing " + options.output);
    std::string json;
    // The JSON first, as a .glb has it (its bounds take a pass of their own), and the sphere's
    // buffers and the sink's given back before the other files are written.
    {
        const BuiltSphere built(options);
        const MeshSource& source = built.source();
        json = gltfJson(source, {buffer.name, textured ? texture.name : std::string()}, png.size());
        progress.setTotal(gltfBufferBytes(source));
        ByteSink binOut(bin.stream(), &progress, writeBackOf(bin));
        writeGltfBuffer(binOut, source);
        if (!binOut.finish()) {
            return report(cannotWrite(bin.path(), std::strerror(binOut.error())), 1);
        }
    }
    if ((textured && !writeWhole(image, png.data(), png.size(), error)) ||
        !writeWhole(gltf, json.data(), json.size(), error)) {
        return report(error, 1);
    }
    holdSignalsToTheEnd();
    const std::vector<OutputFile*> files = textured ? std::vector<OutputFile*>{&bin, &image, &gltf}
                                                    : std::vector<OutputFile*>{&bin, &gltf};
    return commitTogether(files, error) ? 0 : report(error, 1);
}

} // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    keepConsoleLineEnds(); // the files written to stdout are binary
    const ParsedArguments parsed =
        parseExportArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok) {
        return report(parsed.error, 2);
    }
    if (parsed.help) {
        std::fputs(usageText().c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    const ExportOptions& options = parsed.options;
    prepareOutOfMemoryLine(options);
    std::string error;
    if (!memoryFits(options, error)) {
        return report(error, 1);
    }
    const bool binary = options.format == MeshFormat::ply || options.format == MeshFormat::glb;
    if (options.output.empty() && binary && isatty(STDOUT_FILENO) == 1) {
        return report(std::string("binary ") + (options.format == MeshFormat::ply ? "PLY" : "GLB") +
                          " is not for a terminal: give -o FILE or redirect the output",
                      2);
    }
    if (options.output.empty()) {
        return exportToStandardOutput(options);
    }
    switch (options.format) {
    case MeshFormat::gltf:
        return exportGltf(options);
    case MeshFormat::glb:
        return exportGlb(options);
    default:
        return exportStream(options);
    }
}
