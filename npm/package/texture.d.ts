/**
 * The bytes of icosahedron_template.png: the 1024 x 512 net of the sphere's 20 faces, the
 * texture createIcosphere's texCoords (and the three.js adapter's uv) are laid out for.
 */
export declare const templatePng: Uint8Array;
