// The page's platform for the viewer's own code (the module, built from
// the desktop's sources and web/, which the build puts into the page as
// hexadecimal text beside this script): its dialogue's questions, each
// field's text handed over as one answer; WebGL for the GL 1.1
// that web/gl11.cpp keeps, lighting each vertex as OpenGL 1.1 does, in a
// drawing buffer of the canvas's size in device pixels, built again when
// the browser gives back a context it took; a frame only when the module
// asks for one; and the page's pointer and arrow keys as GLUT's mouse
// callbacks.  Nothing is fetched, so the page works from disk too.
"use strict";
(() => {

const page = {
    dialogue: document.getElementById("dialogue"),
    question: document.getElementById("question"),
    answer: document.getElementById("answer"),
    asked: document.getElementById("asked"),
    instructions: document.getElementById("how"),
    canvas: document.getElementById("view"),
    lost: document.getElementById("lost"),
    noWebgl: document.getElementById("no-webgl"),
    refused: document.getElementById("refused"),
    viewControls: document.getElementById("view-controls"),
    reset: document.getElementById("reset"),
    fullScreen: document.getElementById("full-screen"),
    measures: document.getElementById("measures"),
    make: document.getElementById("make"),
    scale: document.getElementById("scale"),
    failed: document.getElementById("failed"),
};

// What the page has done, for whoever watches it (the tests and the
// benchmarks): whether it has started (asked its first question, opened a
// mug from its address, or said there is no WebGL), the prompts it has
// shown, in order, the frames it has drawn, when the last answer came and
// when the first frame was drawn (performance.now()), and the module's
// memory in bytes; and drawFrames(n),
// which draws n frames at once, each waited for, and gives the time a
// frame took, in milliseconds.
const watched = { ready: false, prompts: [], frames: 0, answeredAt: null, firstFrameAt: null, drawFrames,
                get memory() { return module.memory.buffer.byteLength; } };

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
window.vessora = watched;

// What the page says when something stops it, besides the console.
function failed(error) {
    page.failed.textContent = "The page has stopped: " + (error && error.message || error) +
        ". Reloading it may help.";
}
window.addEventListener("error", (event) => failed(event.error || event.message));
window.addEventListener("unhandledrejection", (event) => failed(event.reason));

let module;   // the module's exports
let gl;       // the canvas's WebGL context
const lists = new Map();      // each compiled list: where its triangles lie in the module, and its buffers

const text = new TextDecoder();
function cString(address) {
    const bytes = new Uint8Array(module.memory.buffer, address);
    return text.decode(bytes.subarray(0, bytes.indexOf(0)));
}
function floats(address, count) {
    return new Float32Array(module.memory.buffer, address, count);
}

// ---- Standard input and error, and the rest of WASI the C library asks for.

const WASI_ERRNO_BADF = 8;
const WASI_ERRNO_SPIPE = 70;
const WASI_FILETYPE_CHARACTER_DEVICE = 2;
const STDIN = 0, STDERR = 2;

let saying = ""; // standard error's line, until its end
const wasi = {
    // Standard input is empty: the page hands its answers over whole.
    fd_read(fd, iovecs, iovecCount, readAddress) {
        if (fd !== STDIN)
            return WASI_ERRNO_BADF;
        new DataView(module.memory.buffer).setUint32(readAddress, 0, true);
        return 0;
    },
    // Standard error goes to the console, a line at a time.
    fd_write(fd, iovecs, iovecCount, writtenAddress) {
        if (fd !== STDERR)
            return WASI_ERRNO_BADF;
        const view = new DataView(module.memory.buffer);
        let written = 0;
        for (let i = 0; i < iovecCount; ++i) {
            const start = view.getUint32(iovecs + 8 * i, true), length = view.getUint32(iovecs + 8 * i + 4, true);
            saying += text.decode(new Uint8Array(module.memory.buffer, start, length));
            written += length;
        }
        const lines = saying.split("\n");
        saying = lines.pop();
        for (const line of lines)
            console.error(line);
        view.setUint32(writtenAddress, written, true);
        return 0;
    },
    fd_fdstat_get(fd, stat) {
        if (fd !== STDIN && fd !== STDERR)
            return WASI_ERRNO_BADF;
        new Uint8Array(module.memory.buffer, stat, 24).fill(0);
        new DataView(module.memory.buffer).setUint8(stat, WASI_FILETYPE_CHARACTER_DEVICE);
        return 0;
    },
    fd_seek: () => WASI_ERRNO_SPIPE,
    fd_close: () => WASI_ERRNO_BADF,
    proc_exit(status) {
        throw new Error("the viewer ended with status " + status);
    },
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

// The module's FrameState (web/imports.h), field by field in its order,
// each four bytes wide: the uniform it sets, how many numbers, and how.
const FRAME_LIGHT = [["lightOn", 1, "int"], ["lightPosition", 4, "vec4"], ["lightAmbient", 4, "vec4"],
                     ["lightDiffuse", 4, "vec4"], ["lightAttenuation", 3, "vec3"]];
const FRAME_FIELDS = [["modelview", 16, "mat4"], ["projection", 16, "mat4"], ["normals", 9, "mat3"],
                      ["sceneAmbient", 4, "vec4"], ["materialAmbient", 4, "vec4"], ["materialDiffuse", 4, "vec4"],
                      ["materialEmission", 4, "vec4"], ["lighting", 1, "int"],
                      ...[0, 1].flatMap((i) => FRAME_LIGHT.map(([name, count, kind]) => [name + i, count, kind]))];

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

// Everything the page keeps in its context, made anew in a new one: the
// shaders, the compiled lists' buffers and the drawing buffer's viewport.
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
    gl.viewport(0, 0, page.canvas.width, page.canvas.height);
    for (const list of lists.values())
        upload(list);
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

// A list's triangles, from where the module keeps them, into buffers.
function upload(list) {
    list.vertexBuffer = gl.createBuffer();
    list.indexBuffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, list.vertexBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, floats(list.vertices, list.vertexCount * 6), gl.STATIC_DRAW);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, list.indexBuffer);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(module.memory.buffer, list.indices, list.indexCount),
                  gl.STATIC_DRAW);
}

// The projection brought nearer by the zoom: x and y scaled about the
// view's centre, as a narrower field of view would.
function zoomed(projection) {
    const nearer = projection.slice();
    for (const at of [0, 4, 8, 12, 1, 5, 9, 13]) // its first two rows
        nearer[at] *= zoom;
    return nearer;
}

function setUniforms(frame) {
    let at = frame;
    for (const [name, count, kind] of FRAME_FIELDS) {
        const where = uniforms[name];
        if (kind === "int")
            gl.uniform1i(where, new Int32Array(module.memory.buffer, at, 1)[0]);
        else if (name === "projection")
            gl.uniformMatrix4fv(where, false, zoomed(floats(at, count)));
        else if (kind === "mat4")
            gl.uniformMatrix4fv(where, false, floats(at, count));
        else if (kind === "mat3")
            gl.uniformMatrix3fv(where, false, floats(at, count));
        else if (kind === "vec4")
            gl.uniform4fv(where, floats(at, count));
        else
            gl.uniform3fv(where, floats(at, count));
        at += 4 * count;
    }
}

const pageImports = {
    list(name, vertices, vertexCount, indices, indexCount) { // a list compiled again replaces its buffers
        const old = lists.get(name);
        if (old) {
            gl.deleteBuffer(old.vertexBuffer);
            gl.deleteBuffer(old.indexBuffer);
        }
        const list = { vertices, vertexCount, indices, indexCount };
        lists.set(name, list);
        upload(list);
    },
    draw(name, frame) {
        const list = lists.get(name);
        setUniforms(frame);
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
    ask,
};

// One frame for any number of requests before it, as GLUT gives one; none
// while the context is lost (the restored one asks for its own).
let framePending = false;
function requestFrame() {
    if (framePending)
        return;
    framePending = true;
    requestAnimationFrame(() => {
        framePending = false;
        if (gl.isContextLost())
            return;
        watched.frames += 1;
        module.drawFrame();
        watched.firstFrameAt ??= performance.now();
    });
}

// ---- The drawing buffer: the canvas's size in device pixels, whatever the
// screen's pixel ratio, the browser's zoom or the canvas's shrinking to fit.

let viewing = false; // the mug is shown: a new size asks for a frame

// The buffer is square, as the view is: in full screen, where the canvas
// fills the screen, it shows the square whole (object-fit: contain).
function fit(width, height) {
    width = height = Math.min(width, height);
    if (width === 0 || (width === page.canvas.width && height === page.canvas.height))
        return; // hidden, or as it was
    page.canvas.width = width;
    page.canvas.height = height;
    gl.viewport(0, 0, width, height);
    if (viewing)
        requestFrame();
}

// Its size now, before the browser reports it: for the first frame.
function fitNow() {
    const box = page.canvas.getBoundingClientRect();
    fit(Math.round(box.width * devicePixelRatio), Math.round(box.height * devicePixelRatio));
}

// The canvas's device pixels as the browser reports them, whenever they
// change: a new size on the page, a zoom, a screen of another pixel ratio.
// A browser that reports none, or reports CSS pixels where a CSS pixel is
// more than one (DevTools' emulated pixel ratios), gets its CSS size times
// the pixel ratio.
function followSize() {
    const observer = new ResizeObserver((entries) => {
        const entry = entries[entries.length - 1];
        const [box] = entry.devicePixelContentBoxSize || [];
        if (box && !(devicePixelRatio > 1 && box.inlineSize === Math.round(entry.contentRect.width))) {
            fit(box.inlineSize, box.blockSize);
        } else {
            fitNow();
        }
    });
    try {
        observer.observe(page.canvas, { box: "device-pixel-content-box" });
    } catch {
        observer.observe(page.canvas);
    }
}

// ---- A lost context: said in words, and everything made again in the
// one the browser gives back.

function followContext() {
    page.canvas.addEventListener("webglcontextlost", (event) => {
        event.preventDefault(); // asks for the context back
        page.lost.textContent = "The browser has taken this page's WebGL drawing away for now (after a " +
            "graphics reset, say); the mug comes back when the browser gives it back.";
    });
    page.canvas.addEventListener("webglcontextrestored", () => {
        page.lost.textContent = "";
        setUpWebgl();
        if (viewing)
            requestFrame();
    });
}

// ---- The dialogue, and the answers the address keeps

const encoder = new TextEncoder();

// A question's name as a field's label says it ("Thickness"), and its range.
function questionName(question) {
    return cString(module.questionName(question));
}
function range(question) {
    return "between " + shortest(module.questionLowest(question)) + " and " +
        shortest(module.questionHighest(question));
}

// Takes a field's text, all of it, as one answer to question, a decimal
// comma read as the point (a phone's decimal keypad has one in many
// languages); returns whether it was taken.
function take(question, answer) {
    const bytes = encoder.encode(answer.trim().replace(/^([-+]?\d*),(\d*)$/, "$1.$2"));
    if (bytes.length >= module.answerRoomSize())
        return false;
    const room = new Uint8Array(module.memory.buffer, module.answerRoomAt(), bytes.length + 1);
    room.set(bytes);
    room[bytes.length] = 0;
    return module.takeText(question) === 1;
}

// A refusal, in words: what was refused, and what the question takes,
// shown under the field (which it describes) and said once; or none.
function sayRefused(field, said, question, answer) {
    field.setAttribute("aria-invalid", String(question !== null));
    said.textContent = question === null ? "" : (answer.trim() === "" ? "Nothing was given" :
        "\u201c" + answer.trim() + "\u201d is refused") + ": the " + questionName(question) +
        " must be one number " + range(question) + ".";
}

let asking = -1; // the question the dialogue shows, or -1 before the first

// The dialogue's question, asked once more: again after a refused answer
// (which the field's message says), or the next after a taken one.  After
// an answer the question is said again in the status region too, where a
// screen reader reads it out: the field's own label it may not read again.
function ask(question, refused) {
    const prompt = cString(module.questionPrompt(question));
    watched.prompts.push(prompt);
    page.question.textContent = prompt;
    sayRefused(page.answer, page.refused, refused === undefined ? null : question, refused);
    page.answer.value = "";
    if (asking >= 0 && refused === undefined) { // a new node, so that it is read out again
        const said = document.createElement("span");
        said.textContent = prompt;
        page.asked.replaceChildren(said);
    }
    asking = question;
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

function questionNames() {
    return Array.from({ length: module.questionCount() }, (_, i) => questionName(i));
}

// The measures taken, as text: [name, value] for each question.
function measures() {
    return questionNames().map((name, i) => [name, shortest(module.dimension(i))]);
}

// ---- The address: the measures, and the view where it is not the first
// (the turn about x and y, in degrees, and the zoom), so that a link opens
// what it showed.  It follows in place: no entry in the history for each
// change.

function followAddress() {
    const keys = measures().map((pair) => pair.join("="));
    const turn = [module.turnX(), module.turnY()];
    if (turn[0] !== startTurn[0] || turn[1] !== startTurn[1])
        keys.push("turn=" + turn.map(shortest).join(","));
    if (zoom !== 1)
        keys.push("zoom=" + shortest(Math.fround(zoom)));
    history.replaceState(null, "", "#" + keys.join("&"));
}

// The view the address gives, where it gives one that can be: a turn of
// two numbers, a zoom within its limits.
function viewFromAddress(given) {
    const turn = (given.get("turn") || "").split(",").map(Number);
    if (turn.length === 2 && turn.every(Number.isFinite))
        module.turnTo(...turn);
    const zoomed = Number(given.get("zoom"));
    if (given.has("zoom") && zoomed >= ZOOM_LEAST && zoomed <= ZOOM_MOST)
        zoomTo(zoomed);
}

function answered() {
    watched.answeredAt = performance.now();
    page.dialogue.hidden = true;
    page.asked.replaceChildren();
    showViewer();
}

function startDialogue() {
    page.dialogue.hidden = false;
    ask(0);
    // Each answer the address gives answers its own question, in turn; a
    // refused one leaves its question asked, and says why.
    const given = new URLSearchParams(location.hash.slice(1));
    for (const [question, name] of questionNames().entries()) {
        if (asking !== question || !given.has(name))
            break;
        if (take(question, given.get(name)))
            question + 1 < module.questionCount() ? ask(question + 1) : (asking = module.questionCount());
        else
            ask(question, given.get(name));
    }
    if (asking === module.questionCount()) {
        answered();
        viewFromAddress(given);
        return;
    }
    page.dialogue.addEventListener("submit", (event) => {
        event.preventDefault();
        const answer = page.answer.value;
        if (!take(asking, answer))
            return ask(asking, answer);
        if (asking + 1 < module.questionCount())
            return ask(asking + 1);
        asking = module.questionCount();
        answered();
    });
    page.answer.focus();
}

// ---- The measures beside the mug: each a field, which a new value it
// takes builds the mug again with, under the view as it is.

function showMeasures() {
    for (const [question, [name, value]] of measures().entries()) {
        const label = document.createElement("label"), field = document.createElement("input"),
            said = document.createElement("p");
        field.id = "measure-" + name;
        said.id = field.id + "-refused";
        said.className = "refused";
        said.setAttribute("role", "alert");
        label.htmlFor = field.id;
        label.textContent = name[0].toUpperCase() + name.slice(1) + " (" + range(question) + ")";
        field.value = value;
        field.inputMode = "decimal";
        field.autocomplete = "off";
        field.setAttribute("aria-describedby", said.id);
        field.addEventListener("change", () => {
            if (!take(question, field.value))
                return sayRefused(field, said, question, field.value);
            sayRefused(field, said, null);
            field.value = shortest(module.dimension(question));
            rebuilt();
        });
        page.measures.append(label, field, said);
    }
    page.measures.hidden = false;
}

// The mug of the new measures: drawn, described, its files made anew, and
// the address following.
function rebuilt() {
    module.rebuildMug();
    describe();
    forgetFiles();
    followAddress();
}

function describe() {
    const [thickness, radius, height] = measures().map(([, value]) => value);
    page.canvas.setAttribute("aria-label", "A mug with walls " + thickness + " thick, an inner radius of " +
        radius + " and a height of " + height + ". Drag it, or press the arrow keys, to turn it.");
}

// ---- The mug's files, made by the module when first asked for, one
// address a format, until the measures change

const madeFiles = new Map(); // each format made: the address of its bytes

function forgetFiles() {
    for (const address of madeFiles.values())
        URL.revokeObjectURL(address);
    madeFiles.clear();
}

function download(format, name) {
    if (!madeFiles.has(format)) {
        const at = module.makeFile(format), size = module.madeSize();
        if (size === 0) { // never for the mugs the dialogue takes
            page.failed.textContent = name + " would be larger than the page can make, so it is not made.";
            return;
        }
        const bytes = new Uint8Array(module.memory.buffer, at, size).slice();
        madeFiles.set(format, URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" })));
    }
    const link = document.createElement("a");
    link.href = madeFiles.get(format);
    link.download = name;
    document.body.append(link); // clicked where a browser follows it
    link.click();
    link.remove();
}

function offerFiles() {
    const scale = module.defaultScale();
    page.scale.textContent = "The mug as a closed solid, to print or to view, at " + scale +
        " mm to a unit of its measures. STL and 3MF are for slicers, glTF for viewers.";
    for (let format = 0; format < module.formatCount(); ++format) {
        const extension = cString(module.formatExtension(format));
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = "Download " + cString(module.formatLabel(format));
        button.title = cString(module.formatName(format));
        button.addEventListener("click", () => download(format, "vessora-" +
            measures().map(([, value]) => value).join("-") + extension));
        page.make.append(button);
    }
    page.make.hidden = false;
}

// ---- The view, turned by one pointer at a time and by the arrow keys,
// brought nearer or farther by the wheel, a pinch and the + and - keys

// The pointer whose drag is under way, or null: the first primary pointer
// pressed on the canvas (the left button, a finger, a pen's tip) owns the
// drag until it is released, and every other pointer and button is left
// alone until then.
let dragPointer = null;
// The bit of the pointer's buttons that the drag's button holds: a press's
// button (0 the left, a finger, a pen's tip; 1 the middle; 2 the right) as
// its bit in the buttons pressed.
let dragButton = 0;
const BUTTON_BITS = [1, 4, 2];
// The turn when the drag began, which a pinch that follows undoes.
let dragStart = [0, 0];
// The view's turn when the page began: the desktop's first view.
let startTurn = [0, 0];

// The arrow keys, as the drag they stand for: across, down.
const KEYS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
// The keys that bring back the first view.
const RESET_KEYS = ["0", "Home"];
// The keys that bring the mug nearer and farther, and by how much a press.
const ZOOM_KEYS = { "+": 1, "=": 1, "-": -1, "_": -1 };
const ZOOM_STEP = 1.25;
// The zoom, as what the desktop's projection is scaled by: 1 its own view;
// from half as near, all of the largest mug in view with room, to three
// times, where most of the smallest still is.
let zoom = 1;
const ZOOM_LEAST = 0.5, ZOOM_MOST = 3;
// How far a wheel's pixel of scrolling zooms (by e to this power), and how
// many pixels a line or a page of it is.
const WHEEL_ZOOM = 0.002;
const WHEEL_PIXELS = [1, 16, 400];
// The fingers on the canvas, by pointer, where each is: two pinch.
const fingers = new Map();
let pinchStart = null; // the fingers' distance and the zoom when the pinch began

function zoomTo(wanted) {
    zoom = Math.min(ZOOM_MOST, Math.max(ZOOM_LEAST, wanted));
    requestFrame();
}

// How to turn the mug, in the words of the pointer the screen has: a
// touch screen's fingers, or the mouse (as the page first says).
const touchScreen = matchMedia("(pointer: coarse)");
const MOUSE_WORDS = page.instructions.textContent;
const TOUCH_WORDS = "Drag the mug with a finger to turn it, or with a pen. Pinch it to bring it nearer.";
function sayHow() {
    page.instructions.textContent = touchScreen.matches ? TOUCH_WORDS : MOUSE_WORDS;
}

function fingerDistance() {
    const [a, b] = fingers.values();
    return Math.hypot(a[0] - b[0], a[1] - b[1]);
}

function showViewer() {
    page.canvas.hidden = false;
    sayHow();
    touchScreen.addEventListener("change", sayHow);
    page.instructions.hidden = false;
    describe();
    fitNow();
    viewing = true;
    module.startViewer();
    startTurn = [module.turnX(), module.turnY()];
    showMeasures();
    offerFiles();
    followAddress();
    page.canvas.focus();
    const at = (event) => [Math.round(event.offsetX), Math.round(event.offsetY)];
    const ours = (event) => event.pointerId === dragPointer;
    const ended = (event) => {
        dragPointer = null;
        module.pointerReleased(...at(event));
        followAddress();
    };
    page.canvas.addEventListener("pointerdown", (event) => {
        if (event.pointerType === "touch") {
            fingers.set(event.pointerId, at(event));
            if (fingers.size === 2) { // a pinch: the first finger's turn undone
                if (dragPointer !== null)
                    module.cancelDrag(...dragStart);
                dragPointer = null;
                pinchStart = [fingerDistance(), zoom];
                return;
            }
        }
        if (dragPointer !== null || fingers.size > 1 || !event.isPrimary || event.button !== 0)
            return;
        dragPointer = event.pointerId;
        dragButton = BUTTON_BITS[event.button] || 0;
        dragStart = [module.turnX(), module.turnY()];
        page.canvas.setPointerCapture(event.pointerId);
        module.pointerPressed(...at(event));
    });
    page.canvas.addEventListener("pointermove", (event) => {
        if (fingers.has(event.pointerId)) {
            fingers.set(event.pointerId, at(event));
            if (pinchStart && fingers.size === 2 && pinchStart[0] > 0)
                zoomTo(pinchStart[1] * fingerDistance() / pinchStart[0]);
        }
        if (!ours(event))
            return;
        // The drag's button let go while another is held: pointer events
        // send no release until every button is, only this move.
        if (!(event.buttons & dragButton))
            return ended(event);
        module.pointerMoved(...at(event));
    });
    // Released anywhere, with the pointer captured; cancelled; or the
    // capture lost without a release.
    for (const ending of ["pointerup", "pointercancel", "lostpointercapture"])
        page.canvas.addEventListener(ending, (event) => {
            if (fingers.delete(event.pointerId) && pinchStart) {
                if (fingers.size === 0)
                    pinchStart = null;
                followAddress();
            }
            if (ours(event))
                ended(event);
        });
    page.canvas.addEventListener("wheel", (event) => {
        event.preventDefault(); // no scrolling
        zoomTo(zoom * Math.exp(-event.deltaY * WHEEL_PIXELS[event.deltaMode] * WHEEL_ZOOM));
        followAddress();
    }, { passive: false });
    const reset = () => {
        zoomTo(1);
        module.resetView();
        followAddress();
    };
    page.reset.addEventListener("click", reset);
    if (document.fullscreenEnabled) {
        page.fullScreen.hidden = false;
        page.fullScreen.addEventListener("click", () => page.canvas.requestFullscreen());
    }
    page.viewControls.hidden = false;
    page.canvas.addEventListener("keydown", (event) => {
        if (event.altKey || event.ctrlKey || event.metaKey)
            return;
        const turn = KEYS[event.key], nearer = ZOOM_KEYS[event.key];
        if (!turn && !nearer && !RESET_KEYS.includes(event.key))
            return;
        event.preventDefault(); // no scrolling, no zoom of the page's own
        if (dragPointer !== null)
            return;
        if (turn)
            module.keyTurned(...turn);
        else if (nearer)
            zoomTo(zoom * ZOOM_STEP ** nearer);
        else
            return reset();
        followAddress();
    });
    // Hidden, the page ends a drag, as a hidden window does: the release
    // may never come.  (Shown again, it keeps its picture: no frame.)
    document.addEventListener("visibilitychange", () => {
        if (document.hidden) {
            dragPointer = null;
            fingers.clear();
            pinchStart = null;
            module.pageHidden();
        }
    });
}

// The module, from the hexadecimal text the build put into the page (its
// digits 0-9 and a-f).
function moduleBytes() {
    const hex = document.getElementById("module").textContent.trim();
    const bytes = new Uint8Array(hex.length / 2);
    const digit = (at) => {
        const code = hex.charCodeAt(at);
        return code < 97 ? code - 48 : code - 87;
    };
    for (let i = 0; i < bytes.length; ++i)
        bytes[i] = (digit(2 * i) << 4) | digit(2 * i + 1);
    return bytes;
}

async function start() {
    const imports = { wasi_snapshot_preview1: wasi, page: pageImports };
    const { instance } = await WebAssembly.instantiate(moduleBytes(), imports);
    module = instance.exports;
    document.title = cString(module.windowTitle());
    const size = module.windowSize();
    page.canvas.style.maxWidth = size + "px";
    page.canvas.width = page.canvas.height = size;
    gl = page.canvas.getContext("webgl", { antialias: true, alpha: false, depth: true });
    if (gl) {
        setUpWebgl();
        followSize();
        followContext();
        startDialogue();
    } else {
        page.noWebgl.hidden = false;
    }
    watched.ready = true;
}

// From a server, the page can be installed, and opened again without the
// network: its manifest and its service worker, beside it (from disk, the
// page is its one file, and neither would work).
if (location.protocol === "http:" || location.protocol === "https:") {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.append(manifest);
    // Served without its worker (a folder of the page alone), the page
    // works all the same, and has nothing to say of it.
    navigator.serviceWorker?.register("service-worker.js").catch(() => {});
}

// A link to another mug opens it.
window.addEventListener("hashchange", () => location.reload());

start();
})();
