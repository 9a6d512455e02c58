/**
 * The PNG file of the 1024 × 512 template of the icosahedron's 20-face net, the texture the
 * spheres' texCoords map (the same image as icosphere-wasm/icosahedron_template.png).
 */
export declare const templatePng: Uint8Array;
