// icosphere-export: writes the icosphere mesh as OBJ, PLY, glTF or GLB (see --help).
#include "ByteSink.h"
#include "ExportOptions.h"
#include "MeshWriters.h"
#include "OutputFile.h"
#include "PngWriter.h"
#include "TemplatePainter.h"
#include <icosphere/Icosphere.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using icosphere::Icosphere;

namespace {

// Builds at about this many triangles a second or more, so larger ones say that they started.
constexpr std::uint64_t kTrianglesShownBuilding = 20'000'000;

int report(const std::string& message, int status) {
    std::fprintf(stderr, "icosphere-export: %s\n", message.c_str());
    std::fflush(stderr);
    return status;
}

std::uint64_t physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
}

std::string gibibytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / (1 << 30));
    return text;
}

// The sphere is held whole in memory (several arrays of it, see icosphere::buildSizes); a level
// that needs more than the machine has would only end in swapping or the kernel's OOM killer,
// so it is refused before anything is built or written.
bool memoryFits(const ExportOptions& options, std::string& error) {
    const std::uint64_t need = icosphere::buildSizes(options.level, options.smooth).peakBytes;
    const std::uint64_t have = physicalMemory();
    if (have == 0 || need <= have) {
        return true;
    }
    error = "level " + std::to_string(options.level) + " needs about " + gibibytes(need) +
            " of memory for the sphere, more than this machine's " + gibibytes(have);
    return false;
}

std::string writeError(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

// The folder part of a path, with its slash; empty for a bare file name.
std::string folderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file name without folder and extension.
std::string stemOf(const std::string& path) {
    const std::string name = path.substr(folderPart(path).size());
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The template texture as PNG; false, once it has said why, when libpng fails.
bool templatePng(std::vector<unsigned char>& png) {
    std::string error;
    if (encodePng(paintTemplate(), png, error)) {
        return true;
    }
    report("cannot encode the texture as PNG: " + error, 1);
    return false;
}

Icosphere buildSphere(const ExportOptions& options) {
    const std::uint64_t triangles = icosphere::buildSizes(options.level, options.smooth).triangles;
    if (triangles >= kTrianglesShownBuilding && isatty(STDERR_FILENO) == 1) {
        report("building the sphere: " + std::to_string(triangles) + " triangles", 0);
    }
    return Icosphere(options.radius, options.level, options.smooth);
}

std::uint64_t streamBytes(const Icosphere& sphere, MeshFormat format) {
    if (format == MeshFormat::ply) {
        return plyBodyBytes(sphere);
    }
    // OBJ's size is not known ahead: about 92 bytes a vertex for its v, vt and vn lines, and an
    // "f" line of nine copies of the largest index and 11 more bytes a triangle.
    const std::uint64_t vertices = sphere.vertexCount();
    const std::uint64_t indexDigits = std::to_string(vertices).size();
    return vertices * 92 + std::uint64_t{sphere.triangleCount()} * (9 * indexDigits + 11);
}

// OBJ and PLY, to a file or to standard output.
int exportStream(const ExportOptions& options) {
    OutputFile file;
    if (!options.output.empty() && !file.open(options.output)) {
        return report(file.error(), 1);
    }
    Progress progress("writing " +
                      (options.output.empty() ? "to standard output" : options.output));
    const Icosphere sphere = buildSphere(options);
    progress.setTotal(streamBytes(sphere, options.format));
    ByteSink out(options.output.empty() ? stdout : file.stream(), &progress);
    if (options.format == MeshFormat::obj) {
        writeObj(out, sphere);
    } else {
        writePly(out, sphere);
    }
    progress.finish();
    if (!out.ok()) {
        return report(
            writeError(options.output.empty() ? "standard output" : options.output, out.error()),
            1);
    }
    if (options.output.empty()) {
        return std::fflush(stdout) == 0 ? 0 : report(writeError("standard output", errno), 1);
    }
    return file.commit() ? 0 : report(file.error(), 1);
}

int exportGlb(const ExportOptions& options) {
    OutputFile file;
    if (!file.open(options.output)) {
        return report(file.error(), 1);
    }
    std::vector<unsigned char> png;
    if (!templatePng(png)) {
        return 1;
    }
    // Started before the build, so that the second counts from the start of the export.
    Progress progress("writing " + options.output);
    const Icosphere sphere = buildSphere(options);
    const std::string json = gltfJson(sphere, {}, png.size());
    progress.setTotal(glbBytes(sphere, json, png.size()));
    ByteSink out(file.stream(), &progress);
    if (!writeGlb(out, sphere, json, png)) {
        return report("level " + std::to_string(options.level) +
                          " is too large for a .glb, whose length field is 32-bit",
                      1);
    }
    progress.finish();
    if (!out.ok()) {
        return report(writeError(options.output, out.error()), 1);
    }
    return file.commit() ? 0 : report(file.error(), 1);
}

// A .gltf with its .bin and .png beside it; the three appear together or not at all.
int exportGltf(const ExportOptions& options) {
    const std::string binName = sidecarName(stemOf(options.output), "bin");
    const std::string pngName = sidecarName(stemOf(options.output), "png");
    const std::string folder = folderPart(options.output);
    OutputFile gltf;
    OutputFile bin;
    OutputFile image;
    for (auto [file, path] : {std::pair{&gltf, options.output}, std::pair{&bin, folder + binName},
                              std::pair{&image, folder + pngName}}) {
        if (!file->open(path)) {
            return report(file->error(), 1);
        }
    }
    std::vector<unsigned char> png;
    if (!templatePng(png)) {
        return 1;
    }
    // Started before the build, so that the second counts from the start of the export.
    Progress progress("writing " + options.output);
    const Icosphere sphere = buildSphere(options);
    progress.setTotal(gltfBufferBytes(sphere));
    ByteSink binOut(bin.stream(), &progress);
    writeGltfBuffer(binOut, sphere);
    progress.finish();
    ByteSink imageOut(image.stream(), nullptr);
    imageOut.write(png.data(), png.size());
    ByteSink gltfOut(gltf.stream(), nullptr);
    gltfOut.write(gltfJson(sphere, {binName, pngName}, png.size()));
    for (auto [sink, file] :
         {std::pair{&binOut, &bin}, std::pair{&imageOut, &image}, std::pair{&gltfOut, &gltf}}) {
        if (!sink->ok()) {
            return report(writeError(file->path(), sink->error()), 1);
        }
    }
    if (!bin.commit() || !image.commit() || !gltf.commit()) {
        const std::string error = !bin.error().empty()     ? bin.error()
                                  : !image.error().empty() ? image.error()
                                                           : gltf.error();
        bin.withdraw();
        image.withdraw();
        return report(error, 1);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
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
    std::string error;
    if (!memoryFits(options, error)) {
        return report(error, 1);
    }
    if (options.output.empty() && options.format == MeshFormat::ply && isatty(STDOUT_FILENO) == 1) {
        return report("binary PLY is not for a terminal: give -o FILE or redirect the output", 2);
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
