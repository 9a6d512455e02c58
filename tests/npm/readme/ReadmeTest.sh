#!/usr/bin/env bash
# The README's examples as a new user runs them: a fresh project installs the packed package and
# three.js (offline, from the npm cache the build filled, pinned by consumer/package-lock.json),
# runs each node example there, then the three.js one in chromium beside the desktop program
# (BROWSER_TEST, given the project as the site to serve).
#   ReadmeTest.sh CONSUMER_SOURCE_DIR NPM_CACHE_DIR PACKAGE_DIR BROWSER_TEST
set -euo pipefail
source_dir=$1 cache=$2 package_dir=$3 browser_test=$4
here=$(cd "$(dirname "$0")" && pwd)
# The browser's sockets go under the run's own TMPDIR: the scratch folder's would be too long a path.
browser_tmp=${TMPDIR:-/tmp}
source "$here/../ScratchProject.sh"
scratch_project readme "$package_dir" "$cache"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$scratch/project"
cd "$scratch/project"
npm ci --offline --loglevel=warn
npm install --offline --loglevel=warn "$tarball"

# The README as the package ships it.
examples=$(node "$here/readme_examples.mjs" node_modules/icosphere-wasm/README.md .)
for example in $examples; do
    echo "== $example"
    cat "$example"
    echo "-- output"
    node "$example"
done
echo "== the three.js example in chromium"
TMPDIR=$browser_tmp README_SITE_DIR=$scratch/project "$browser_test"
