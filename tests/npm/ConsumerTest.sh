#!/usr/bin/env bash
# A fresh project installs the packed package and three.js, pinned by its committed lock file,
# and builds a sphere in node. three.js comes from the npm cache that the build filled from the
# registry (consumer/package-lock.json); everything the test writes stays in its scratch folder.
#   ConsumerTest.sh CONSUMER_SOURCE_DIR NPM_CACHE_DIR PACKAGE_DIR
set -euo pipefail
source_dir=$1 cache=$2 package_dir=$3
source "$(dirname "$0")/ScratchProject.sh"
scratch_project consumer "$package_dir" "$cache"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$source_dir/main.mjs" \
    "$scratch/project"
cd "$scratch/project"
npm ci --offline --loglevel=warn
npm install --offline --loglevel=warn "$tarball"
node main.mjs
