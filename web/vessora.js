// The page's platform for the viewer's own code (vessora.wasm, built from
// the desktop's sources and web/): the standard input its dialogue reads,
// filled with the lines typed into the page; WebGL for the GL 1.1 that
// web/gl11.cpp keeps, lighting each vertex as OpenGL 1.1 does; a frame
// only when the module asks for one; and the page's pointer events as
// GLUT's mouse callbacks.  Nothing is fetched but the module beside it.

const page = {
    dialogue: document.getElementById("dialogue"),
    question: document.getElementById("question"),
    answer: document.getElementById("answer"),
    canvas: document.getElementById("view"),
    noWebgl: document.getElementById("no-webgl"),
};

// What the page has done, for whoever watches it (the tests and the
// benchmarks): whether it has started (asked its first question, opened a
// mug from its address, or said there is no WebGL), the prompts it has
// shown, in order, the frames it has drawn, when the last answer came and
// when the first frame was drawn (performance.now()); and drawFrames(n),
// which draws n frames at once, each waited for, and gives the time a
// frame took, in milliseconds.
const shown = { ready: false, prompts: [], frames: 0, answeredAt: null, firstFrameAt: null, drawFrames };

// Each frame is waited for by reading one of its pixels back, which waits
// for the drawing to end, as finish alone need not.
const onePixel = new Uint8Array(4);
function drawFrames(count) {
    const start = performance.now();
    for (let i = 0; i < count; ++i) {
        module.drawFrame();
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, onePixel);
    }
    return (performance.now() - start) / count;
}
window.vessora = shown;

let module;   // the module's exports
let gl;       // the canvas's WebGL context
let typed = new Uint8Array(0); // what was typed and not yet read, as standard input
const lists = new Map();      // each compiled list's buffers, by name

const text = new TextDecoder();
function cString(address) {
    const bytes = new Uint8Array(module.memory.buffer, address);
    return text.decode(bytes.subarray(0, bytes.indexOf(0)));
}
function floats(address, count) {
    return new Float32Array(module.memory.buffer, address, count);
}

// ---- Standard input, and the rest of WASI the C library asks for.

const WASI_ERRNO_BADF = 8;
const WASI_ERRNO_SPIPE = 70;
const WASI_FILETYPE_CHARACTER_DEVICE = 2;

const wasi = {
    fd_read(fd, iovecs, iovecCount, readAddress) {
        if (fd !== 0)
            return WASI_ERRNO_BADF;
        const view = new DataView(module.memory.buffer);
        let read = 0;
        for (let i = 0; i < iovecCount && typed.length > 0; ++i) {
            const start = view.getUint32(iovecs + 8 * i, true), length = view.getUint32(iovecs + 8 * i + 4, true);
            const taken = typed.subarray(0, Math.min(length, typed.length));
            new Uint8Array(module.memory.buffer, start, taken.length).set(taken);
            typed = typed.subarray(taken.length);
            read += taken.length;
        }
        view.setUint32(readAddress, read, true); // 0: the end of what was typed, for now
        return 0;
    },
    fd_fdstat_get(fd, stat) {
        if (fd !== 0)
            return WASI_ERRNO_BADF;
        new Uint8Array(module.memory.buffer, stat, 24).fill(0);
        new DataView(module.memory.buffer).setUint8(stat, WASI_FILETYPE_CHARACTER_DEVICE);
        return 0;
    },
    fd_seek: () => WASI_ERRNO_SPIPE,
    fd_write: () => WASI_ERRNO_BADF,
    fd_close: () => WASI_ERRNO_BADF,
};

// ---- GL 1.1's per-vertex lighting, as WebGL shaders

const VERTEX_SHADER = `
attribute vec3 position;
attribute vec3 normal;
uniform mat4 modelview, projection;
uniform mat3 normals;
uniform vec4 sceneAmbient, materialAmbient, materialDiffuse, materialEmission;
uniform bool lighting;
uniform bool lightOn[2];
uniform vec4 lightPosition[2], lightAmbient[2], lightDiffuse[2];
uniform vec3 lightAttenuation[2];
varying vec4 colour;
void main() {
    vec4 eye = modelview * vec4(position, 1.0);
    gl_Position = projection * eye;
    if (!lighting) {
        colour = vec4(1.0);
        return;
    }
    // The normal as the model gave it, turned but not normalised.
    vec3 n = normals * normal;
    vec4 sum = materialEmission + materialAmbient * sceneAmbient;
    for (int i = 0; i < 2; ++i) {
        if (!lightOn[i])
            continue;
        vec3 toLight;
        float attenuation = 1.0;
        if (lightPosition[i].w == 0.0) {
            toLight = normalize(lightPosition[i].xyz);
        } else {
            vec3 d = lightPosition[i].xyz / lightPosition[i].w - eye.xyz / eye.w;
            float distance = length(d);
            toLight = d / distance;
            attenuation = 1.0 / (lightAttenuation[i].x + lightAttenuation[i].y * distance +
                                 lightAttenuation[i].z * distance * distance);
        }
        sum += attenuation * (lightAmbient[i] * materialAmbient +
                              max(dot(n, toLight), 0.0) * lightDiffuse[i] * materialDiffuse);
    }
    colour = vec4(clamp(sum.rgb, 0.0, 1.0), clamp(materialDiffuse.a, 0.0, 1.0));
}`;

const FRAGMENT_SHADER = `
precision mediump float;
varying vec4 colour;
void main() {
    gl_FragColor = colour;
}`;

let program;   // the linked shaders
let uniforms;  // their uniforms' locations, by name

function shader(kind, source) {
    const made = gl.createShader(kind);
    gl.shaderSource(made, source);
    gl.compileShader(made);
    if (!gl.getShaderParameter(made, gl.COMPILE_STATUS))
        throw new Error(gl.getShaderInfoLog(made));
    return made;
}

function setUpWebgl() {
    program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, VERTEX_SHADER));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, FRAGMENT_SHADER));
    gl.bindAttribLocation(program, 0, "position");
    gl.bindAttribLocation(program, 1, "normal");
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS))
        throw new Error(gl.getProgramInfoLog(program));
    gl.useProgram(program);
    uniforms = {};
    const count = gl.getProgramParameter(program, gl.ACTIVE_UNIFORMS);
    for (let i = 0; i < count; ++i) {
        const name = gl.getActiveUniform(program, i).name.replace("[0]", "");
        uniforms[name] = gl.getUniformLocation(program, name);
        for (const index of [0, 1])
            uniforms[name + index] = gl.getUniformLocation(program, name + "[" + index + "]");
    }
    gl.depthFunc(gl.LESS);
    gl.clearColor(0, 0, 0, 1);
    warmUp();
}

// One triangle of nothing drawn while the page loads, so that a browser
// that makes its shaders' code at their first draw (SwiftShader does) has
// made it before the first frame is asked for.
function warmUp() {
    const nothing = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, nothing);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(18), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
    gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);
    gl.enable(gl.DEPTH_TEST);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    gl.disable(gl.DEPTH_TEST);
    gl.deleteBuffer(nothing);
}

const pageImports = {
    list(name, vertices, vertexCount, indices, indexCount) {
        const vertexBuffer = gl.createBuffer(), indexBuffer = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
        gl.bufferData(gl.ARRAY_BUFFER, floats(vertices, vertexCount * 6), gl.STATIC_DRAW);
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indexBuffer);
        gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(module.memory.buffer, indices, indexCount),
                      gl.STATIC_DRAW);
        lists.set(name, { vertexBuffer, indexBuffer, indexCount });
    },
    draw(name, modelview, projection, normals, sceneAmbient, materialAmbient, materialDiffuse,
         materialEmission, lighting, ...lightSettings) {
        const list = lists.get(name);
        gl.uniformMatrix4fv(uniforms.modelview, false, floats(modelview, 16));
        gl.uniformMatrix4fv(uniforms.projection, false, floats(projection, 16));
        gl.uniformMatrix3fv(uniforms.normals, false, floats(normals, 9));
        gl.uniform4fv(uniforms.sceneAmbient, floats(sceneAmbient, 4));
        gl.uniform4fv(uniforms.materialAmbient, floats(materialAmbient, 4));
        gl.uniform4fv(uniforms.materialDiffuse, floats(materialDiffuse, 4));
        gl.uniform4fv(uniforms.materialEmission, floats(materialEmission, 4));
        gl.uniform1i(uniforms.lighting, lighting);
        for (const i of [0, 1]) {
            const [on, position, ambient, diffuse, attenuation] = lightSettings.slice(5 * i, 5 * i + 5);
            gl.uniform1i(uniforms["lightOn" + i], on);
            gl.uniform4fv(uniforms["lightPosition" + i], floats(position, 4));
            gl.uniform4fv(uniforms["lightAmbient" + i], floats(ambient, 4));
            gl.uniform4fv(uniforms["lightDiffuse" + i], floats(diffuse, 4));
            gl.uniform3fv(uniforms["lightAttenuation" + i], floats(attenuation, 3));
        }
        gl.bindBuffer(gl.ARRAY_BUFFER, list.vertexBuffer);
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, list.indexBuffer);
        gl.enableVertexAttribArray(0);
        gl.enableVertexAttribArray(1);
        gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
        gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);
        gl.drawElements(gl.TRIANGLES, list.indexCount, gl.UNSIGNED_SHORT, 0);
    },
    clear(mask, depthTest) {
        if (depthTest)
            gl.enable(gl.DEPTH_TEST);
        else
            gl.disable(gl.DEPTH_TEST);
        gl.clear(mask);
    },
    requestFrame: requestFrame,
    ask(question) {
        const prompt = cString(module.questionPrompt(question));
        shown.prompts.push(prompt);
        page.question.textContent = prompt;
        page.answer.value = "";
    },
};

// One frame for any number of requests before it, as GLUT gives one.
let framePending = false;
function requestFrame() {
    if (framePending)
        return;
    framePending = true;
    requestAnimationFrame(() => {
        framePending = false;
        shown.frames += 1;
        module.drawFrame();
        shown.firstFrameAt ??= performance.now();
    });
}

// ---- The dialogue, and the answers the address keeps

const encoder = new TextEncoder();

// Hands one typed line to the dialogue; returns the question asked now.
function type(line) {
    const bytes = encoder.encode(line + "\n"), joined = new Uint8Array(typed.length + bytes.length);
    joined.set(typed);
    joined.set(bytes, typed.length);
    typed = joined;
    return module.answerTyped();
}

// The shortest decimal that reads back as the same 32-bit float.
function shortest(value) {
    for (let digits = 1; digits < 9; ++digits) {
        const written = Number(value.toPrecision(digits));
        if (Math.fround(written) === value)
            return String(written);
    }
    return String(value);
}

function names() {
    return Array.from({ length: module.questionCount() }, (_, i) => cString(module.questionName(i)));
}

function answered() {
    shown.answeredAt = performance.now();
    page.dialogue.hidden = true;
    const kept = names().map((name, i) => name + "=" + shortest(module.dimension(i))).join("&");
    history.replaceState(null, "", "#" + kept);
    showViewer();
}

function startDialogue() {
    page.dialogue.hidden = false;
    module.startDialogue();
    // Each answer the address gives, in turn, as if typed; a refused one
    // leaves its question asked.
    const given = new URLSearchParams(location.hash.slice(1));
    let asking = 0;
    for (const [question, name] of names().entries()) {
        if (asking !== question || !given.has(name))
            break;
        asking = type(given.get(name));
    }
    if (asking === module.questionCount())
        return answered();
    page.dialogue.addEventListener("submit", (event) => {
        event.preventDefault();
        if (type(page.answer.value) === module.questionCount())
            answered();
    });
    page.answer.focus();
}

// ---- The view, turned by the pointer

function showViewer() {
    page.canvas.hidden = false;
    module.startViewer();
    const at = (event) => [Math.round(event.offsetX), Math.round(event.offsetY)];
    page.canvas.addEventListener("pointerdown", (event) => {
        if (event.button !== 0)
            return;
        page.canvas.setPointerCapture(event.pointerId);
        module.pointerPressed(...at(event));
    });
    page.canvas.addEventListener("pointermove", (event) => module.pointerMoved(...at(event)));
    for (const ending of ["pointerup", "pointercancel"])
        page.canvas.addEventListener(ending, (event) => module.pointerReleased(...at(event)));
    // Hidden, the page ends a drag, as a hidden window does: the release
    // may never come.  (Shown again, it keeps its picture: no frame.)
    document.addEventListener("visibilitychange", () => {
        if (document.hidden)
            module.pageHidden();
    });
}

async function start() {
    const imports = { wasi_snapshot_preview1: wasi, page: pageImports };
    // Fetched whole, so that any static server will do, whatever type it
    // gives a .wasm file.
    const bytes = await (await fetch("vessora.wasm")).arrayBuffer();
    const { instance } = await WebAssembly.instantiate(bytes, imports);
    module = instance.exports;
    document.title = cString(module.windowTitle());
    page.canvas.width = page.canvas.height = module.windowSize();
    page.canvas.style.width = page.canvas.style.height = module.windowSize() + "px";
    gl = page.canvas.getContext("webgl", { antialias: true, alpha: false, depth: true });
    if (gl) {
        setUpWebgl();
        startDialogue();
    } else {
        page.noWebgl.hidden = false;
    }
    shown.ready = true;
}

// A link to another mug opens it.
window.addEventListener("hashchange", () => location.reload());

start();
