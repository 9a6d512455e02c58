// Runs the Khronos glTF validator on each file named on the command line, reading the resources
// a .gltf names (its .bin and .png) from beside it. Prints one line per file:
//   FILE errors=E warnings=W infos=I hints=H [CODE at POINTER: message]...
// and exits 1 when any file has an issue of any severity, 2 when a file cannot be validated.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function validate(file) {
    const folder = path.dirname(file);
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(file),
        maxIssues: 0,
        externalResourceFunction: (uri) =>
            fs.promises.readFile(path.join(folder, decodeURIComponent(uri)))
                .then((data) => new Uint8Array(data)),
    });
    const issues = report.issues;
    const details = issues.messages.map((m) => `[${m.code} at ${m.pointer}: ${m.message}]`);
    console.log([path.basename(file), `errors=${issues.numErrors}`,
                 `warnings=${issues.numWarnings}`, `infos=${issues.numInfos}`,
                 `hints=${issues.numHints}`, ...details].join(' '));
    return issues.numErrors + issues.numWarnings + issues.numInfos + issues.numHints;
}

(async () => {
    let found = 0;
    for (const file of process.argv.slice(2)) {
        found += await validate(file);
    }
    process.exitCode = found > 0 ? 1 : 0;
})().catch((error) => {
    console.log(`cannot validate: ${error}`);
    process.exitCode = 2;
});
