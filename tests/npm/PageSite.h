// A page's folder for the browser tests of the npm package, made fresh and removed after: the
// page (a folder's index.html), three.js with its glTF loader, the built package and the images
// it loads as PNG.
#pragma once

#include "PngWriter.h"

#include <icosphere/RgbImage.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

struct SiteImage {
    std::string name; // a PNG file name in the site's root
    icosphere::RgbImage image;
};

class PageSite {
public:
    PageSite(const std::filesystem::path& pageDir, const std::vector<SiteImage>& images) {
        namespace fs = std::filesystem;
        std::string directory = fs::temp_directory_path() / "icosphere-npm-page-XXXXXX";
        if (!mkdtemp(directory.data())) {
            error_ = "mkdtemp failed";
            return;
        }
        root_ = directory;
        const fs::path three = fs::path(NPM_THREE_DIR) / "node_modules/three";
        std::error_code failed;
        fs::create_directories(root_ / "three/addons/loaders", failed);
        fs::create_directories(root_ / "three/addons/utils", failed);
        fs::create_directories(root_ / "icosphere-wasm", failed);
        copy(pageDir / "index.html", root_ / "index.html");
        // The library, and GLTFLoader with what it imports, as "three/addons/" names them.
        const std::pair<const char*, const char*> threeFiles[] = {
            {"build/three.module.js", "three.module.js"},
            {"build/three.core.js", "three.core.js"},
            {"examples/jsm/loaders/GLTFLoader.js", "addons/loaders/GLTFLoader.js"},
            {"examples/jsm/utils/BufferGeometryUtils.js", "addons/utils/BufferGeometryUtils.js"},
            {"examples/jsm/utils/SkeletonUtils.js", "addons/utils/SkeletonUtils.js"}};
        for (const auto& [from, to] : threeFiles) {
            copy(three / from, root_ / "three" / to);
        }
        for (const char* file : {"index.js", "three.js", "icosphere.wasm"}) {
            copy(fs::path(ICOSPHERE_NPM_DIR) / file, root_ / "icosphere-wasm" / file);
        }
        for (const SiteImage& image : images) {
            std::string pngError;
            if (error_.empty() && !writePng((root_ / image.name).string(), image.image, pngError)) {
                error_ = image.name + ": " + pngError;
            }
        }
    }
    ~PageSite() {
        std::error_code ignored;
        if (!root_.empty()) {
            std::filesystem::remove_all(root_, ignored);
        }
    }
    PageSite(const PageSite&) = delete;
    PageSite& operator=(const PageSite&) = delete;

    std::string root() const { return root_.string(); }
    const std::string& error() const { return error_; }

private:
    void copy(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::error_code failed;
        if (error_.empty() && !std::filesystem::copy_file(from, to, failed)) {
            error_ = "cannot copy " + from.string() +
                     " (build it with \"make npm\"): " + failed.message();
        }
    }
    std::filesystem::path root_;
    std::string error_;
};
