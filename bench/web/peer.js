// The frame's baseline (scripts/bench): the page's own module compiles the
// mug (each answer handed over as the page hands a field's), and its triangles
// are drawn from one vertex buffer in one call, under the matrices of the
// page's first frame, with the least shaders WebGL takes: the cost of a
// frame without the page's GL layer and lighting.
const gl = document.querySelector("canvas").getContext("webgl", { antialias: true, alpha: false, depth: true });
let module, count = 0;

const refuse = () => 8;
const wasi = { fd_read: refuse, fd_fdstat_get: refuse, fd_seek: refuse, fd_write: refuse, fd_close: refuse };
const page = {
    list(name, vertices, vertexCount, indices, indexCount) {
        gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(module.memory.buffer, vertices, vertexCount * 6), gl.STATIC_DRAW);
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
        gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(module.memory.buffer, indices, indexCount), gl.STATIC_DRAW);
        count = indexCount;
    },
    // The matrices of the page's first frame, to draw the same pixels with:
    // the first two fields of its FrameState (web/imports.h).
    draw(name, frame) {
        matrices = [new Float32Array(module.memory.buffer, frame, 16).slice(),
                    new Float32Array(module.memory.buffer, frame + 64, 16).slice()];
    },
    clear() {}, requestFrame() {},
};
let matrices;

function shader(kind, source) {
    const made = gl.createShader(kind);
    gl.shaderSource(made, source);
    gl.compileShader(made);
    return made;
}

const bytes = await (await fetch("vessora.wasm")).arrayBuffer();
module = (await WebAssembly.instantiate(bytes, { wasi_snapshot_preview1: wasi, page })).instance.exports;
for (const [question, answer] of ["2", "8", "20"].entries()) {
    new Uint8Array(module.memory.buffer, module.answerRoomAt(), answer.length + 1).set(
        new TextEncoder().encode(answer + "\0"));
    module.takeText(question);
}
module.startViewer();
module.drawFrame();
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER, "attribute vec3 position; uniform mat4 modelview, projection;" +
    " void main() { gl_Position = projection * modelview * vec4(position, 1.0); }"));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER, "void main() { gl_FragColor = vec4(0.1, 1.0, 0.1, 1.0); }"));
gl.bindAttribLocation(program, 0, "position");
gl.linkProgram(program);
gl.useProgram(program);
gl.uniformMatrix4fv(gl.getUniformLocation(program, "modelview"), false, matrices[0]);
gl.uniformMatrix4fv(gl.getUniformLocation(program, "projection"), false, matrices[1]);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
gl.enable(gl.DEPTH_TEST);
const onePixel = new Uint8Array(4);
window.vessora = {
    ready: true,
    drawFrames(frames) {
        const start = performance.now();
        for (let i = 0; i < frames; ++i) {
            gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
            gl.drawElements(gl.TRIANGLES, count, gl.UNSIGNED_SHORT, 0);
            gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, onePixel);
        }
        return (performance.now() - start) / frames;
    },
};
