#!/usr/bin/env bash
# A fresh TypeScript project installs the packed package beside three.js and @types/three,
# pinned by this folder's lock file, from the npm cache that the build filled; consumer.ts is
# then type-checked (not run) by the oldest TypeScript the declarations promise (5.0, for const
# type parameters) and the newest 5.x, each as node (nodenext) and as a bundler resolves.
#   ConsumerTypesTest.sh TYPES_SOURCE_DIR NPM_CACHE_DIR TOOLS_DIR PACKAGE_DIR
set -euo pipefail
source_dir=$1 cache=$2 tools=$3 package_dir=$4
source "$(dirname "$0")/../ScratchProject.sh"
scratch_project types "$package_dir" "$cache"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$source_dir/consumer.ts" \
    "$source_dir/VideoFrame.d.ts" "$scratch/project"
cd "$scratch/project"
# The lock's dependencies are what a user has (three, @types/three); the compilers stay in the
# build tree's install.
npm ci --offline --omit=dev --loglevel=warn
npm install --offline --omit=dev --loglevel=warn "$tarball"

failed=0
for typescript in typescript-5.0 typescript; do
    extra=()
    if [ "$typescript" = typescript-5.0 ]; then
        extra=(VideoFrame.d.ts)
    fi
    for resolution in "nodenext nodenext" "esnext bundler"; do
        read -r module resolver <<<"$resolution"
        tsc=$tools/node_modules/$typescript/bin/tsc
        echo "TypeScript $(node "$tsc" --version | cut -d' ' -f2), --module $module" \
            "--moduleResolution $resolver"
        if ! node "$tsc" --strict --noEmit --target es2022 --lib es2022,dom --module "$module" \
            --moduleResolution "$resolver" consumer.ts "${extra[@]}"; then
            failed=1
        fi
    done
done
exit $failed
