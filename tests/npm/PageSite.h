// A page's folder for the browser tests of the npm package, made fresh and removed after: the
// page (a folder's index.html), three.js, the built package and the images it loads as PNG.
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
        const fs::path three = fs::path(NPM_THREE_DIR) / "node_modules/three/build";
        std::error_code failed;
        fs::create_directories(root_ / "three", failed);
        fs::create_directories(root_ / "icosphere-wasm", failed);
        copy(pageDir / "index.html", root_ / "index.html");
        for (const char* file : {"three.module.js", "three.core.js"}) {
            copy(three / file, root_ / "three" / file);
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
