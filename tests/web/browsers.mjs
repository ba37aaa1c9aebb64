// The web page's browsers, driven with puppeteer-core: Debian's Chromium
// (headless, over the DevTools protocol) or Firefox ESR (on the X server
// DISPLAY names, over WebDriver BiDi); and what a user does on the page,
// as real input events.  The page's tests (*.test.mjs) and the
// benchmarks' driver (drive.mjs) share it.
import { execFileSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import puppeteer from "puppeteer-core";

// How long a wait may take: as long as the test may (ctest's limit, which
// the suite hands over), so that no wait here gives up before the test's
// own limit would, however busy the machine.
export const WAIT = Number(process.env.VESSORA_TEST_SECONDS || 300) * 1000;
// Each engine's program, as Debian installs it.
const PROGRAMS = { chrome: "/usr/bin/chromium", firefox: "/usr/bin/firefox-esr" };
const axeSource = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// Chromium will not start as root inside its sandbox, nor where the kernel
// gives no namespaces (a plain chroot), which its sandbox is made of, as the
// suite's sandbox says where it runs a test without them.
const unsandboxed = process.getuid?.() === 0 || process.env.VESSORA_UNCONFINED === "yes";

// A browser of kind ("chrome" or "firefox"), launched with more's
// arguments and (Firefox's) preferences besides the driver's.  Each
// browser's window is sized at launch, and puppeteer leaves its viewport
// alone (defaultViewport null): setting one through Firefox's BiDi takes a
// command (screen orientation) that Debian's older Firefox ESR lacks.
export function launch(kind, more = {}) {
    const common = { executablePath: PROGRAMS[kind], defaultViewport: null, timeout: WAIT, protocolTimeout: WAIT };
    return puppeteer.launch(kind === "chrome" ? {
        ...common, browser: "chrome", headless: true,
        args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--no-first-run", "--window-size=800,800",
               ...(unsandboxed ? ["--no-sandbox"] : []), ...(more.args || [])],
    } : {
        ...common, browser: "firefox", headless: false, args: ["--width=800", "--height=800"],
        extraPrefsFirefox: { "browser.shell.checkDefaultBrowser": false,
                             "datareporting.policy.dataSubmissionEnabled": false, "app.update.auto": false,
                             "network.captive-portal-service.enabled": false, ...(more.prefs || {}) },
    });
}

// What a browser reports as the page's errors that comes of the driver's
// own scripts: Firefox ESR 140, over WebDriver BiDi, on a page opened from
// disk with an address after "#", reports these on a page of one paragraph
// and no script as well (ESR 153 does not).
const DRIVERS_OWN = ['Error: Permission denied to access property "length"'];

// A new tab in browser, whose console's messages and errors are kept in
// its .said, each "type: text".
export async function newTab(browser) {
    const tab = await browser.newPage();
    tab.setDefaultTimeout(WAIT);
    tab.said = [];
    tab.on("console", (message) => tab.said.push(message.type() + ": " + message.text()));
    tab.on("pageerror", (error) => {
        if (!DRIVERS_OWN.includes(error.message))
            tab.said.push("error: " + error.message);
    });
    return tab;
}

// Loads address and waits until the page has started.  A blank page
// first, each time: an address that differs only after its "#" would
// not be loaded again.
export async function open(tab, address) {
    await tab.goto("about:blank");
    await tab.goto(address);
    await tab.waitForFunction("window.vessora && window.vessora.ready", { timeout: WAIT, polling: 20 });
}

// Loads address and waits for the mug's first frame.
export async function openMug(tab, address) {
    await open(tab, address);
    await tab.waitForFunction("window.vessora.frames > 0", { timeout: WAIT, polling: 20 });
}

// Types a line into the dialogue, key by key, and sends it.
export async function type(tab, line) {
    await tab.waitForSelector("#answer", { visible: true });
    await tab.$eval("#answer", (field) => (field.value = ""));
    await tab.type("#answer", line);
    await tab.keyboard.press("Enter");
}

// Puts a whole line into the dialogue's field at once, as pasted (tabs
// and all), and sends it.
export async function paste(tab, line) {
    await tab.waitForSelector("#answer", { visible: true });
    await tab.$eval("#answer", (field, text) => (field.value = text), line);
    await tab.focus("#answer");
    await tab.keyboard.press("Enter");
}

// Waits until the page has had two display refreshes (so that a frame
// asked for has been drawn), and gives the frames drawn.
export function settled(tab) {
    return tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(
        () => done(window.vessora.frames)))));
}

// The canvas's drawing buffer and its size on the page, in CSS pixels.
export function canvasSizes(tab) {
    return tab.$eval("#view", (canvas) => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
}

// A point in the canvas's CSS pixels, in the page's.
async function canvasAt(tab, [x, y]) {
    const box = await (await tab.$("#view")).boundingBox();
    return [box.x + x, box.y + y];
}

// A drag through the points (in the canvas's CSS pixels) with pointer
// ("mouse", "touch" or "pen"), each motion waited for until the page has
// drawn its frame, as a user's motions come.
export async function drag(tab, points, pointer = "mouse") {
    const at = [];
    for (const point of points)
        at.push(await canvasAt(tab, point));
    const frames = () => tab.evaluate("window.vessora.frames");
    const drawn = (before) => tab.waitForFunction((n) => window.vessora.frames > n, { polling: 20 }, before);
    let press, move, release;
    if (pointer === "mouse") {
        press = async (point) => { await tab.mouse.move(...point); await tab.mouse.down(); };
        move = (point) => tab.mouse.move(...point);
        release = () => tab.mouse.up();
    } else if (pointer === "touch") {
        press = (point) => tab.touchscreen.touchStart(...point);
        move = (point) => tab.touchscreen.touchMove(...point);
        release = () => tab.touchscreen.touchEnd();
    } else { // a pen, through Chromium's own input events
        const session = await tab.createCDPSession();
        const send = (type, [x, y]) => session.send("Input.dispatchMouseEvent", {
            type, x, y, button: "left", buttons: type === "mouseReleased" ? 0 : 1, clickCount: 1, pointerType: "pen" });
        press = (point) => send("mousePressed", point);
        move = (point) => send("mouseMoved", point);
        release = () => send("mouseReleased", at[at.length - 1]);
    }
    await press(at[0]);
    for (const point of at.slice(1)) {
        const before = await frames();
        await move(point);
        await drawn(before);
    }
    await release();
}

// The mouse's actions, each [action, x, y, button]: "down", "move" or
// "up", in the canvas's CSS pixels, nothing waited for (button: "left"
// where none is given).
export async function mouse(tab, actions) {
    for (const [action, ...point] of actions) {
        const [x, y] = await canvasAt(tab, point), button = point[2] || "left";
        await tab.mouse.move(x, y);
        if (action !== "move")
            await tab.mouse[action]({ button });
    }
}

// Fingers on the screen, through Chromium's touch events: each moment the
// points touching then, in the canvas's CSS pixels, each finger keeping its
// place in the list (an empty moment lifts them all).
export async function touch(tab, moments) {
    const session = await tab.createCDPSession();
    let before = 0;
    for (const fingers of moments) {
        const touchPoints = [];
        for (const [id, finger] of fingers.entries()) {
            const [x, y] = await canvasAt(tab, finger);
            touchPoints.push({ x, y, id });
        }
        const type = fingers.length > before ? "touchStart" : fingers.length < before ? "touchEnd" : "touchMove";
        await session.send("Input.dispatchTouchEvent", { type, touchPoints });
        before = fingers.length;
    }
}

// The wheel turned over the canvas's centre, by deltaY pixels.
export async function wheel(tab, deltaY) {
    const [x, y] = await canvasAt(tab, [256, 256]);
    await tab.mouse.move(x, y);
    await tab.mouse.wheel({ deltaY });
}

// Another tab brought to the front, hiding the page, until the function
// it gives back brings the page to the front again.
export async function hide(tab) {
    const other = await tab.browser().newPage();
    await other.bringToFront();
    await tab.waitForFunction(() => document.hidden, { polling: 20 });
    return async () => {
        await tab.bringToFront();
        await other.close();
        await tab.waitForFunction(() => !document.hidden, { polling: 20 });
    };
}

// CSS media features emulated (Chromium; puppeteer's own names no forced
// colours), each {name, value}.
export async function emulateMedia(tab, features) {
    await (await tab.createCDPSession()).send("Emulation.setEmulatedMedia", { features });
}

// The browser's window resized (Chromium): bounds {width, height}.
export async function resizeWindow(tab, bounds) {
    const session = await tab.createCDPSession();
    const { windowId } = await session.send("Browser.getWindowForTarget");
    await session.send("Browser.setWindowBounds", { windowId, bounds });
}

// Keys pressed on the X server, into Firefox's window, given the focus
// first (such as ctrl+plus, its own zoom), in xdotool's names.
export function xkey(keys) {
    execFileSync("xdotool", ["search", "--sync", "--onlyvisible", "--class", "firefox", "windowfocus", "--sync",
                             "key", keys], { timeout: WAIT });
}

// What keeps the page from being installed, by Chromium's own list (none,
// where it can be).
export async function installabilityErrors(tab) {
    const session = await tab.createCDPSession();
    return (await session.send("Page.getInstallabilityErrors")).installabilityErrors.map((error) => error.errorId);
}

// axe-core's violations on the page, each "id (impact): targets".
export async function axe(tab) {
    await tab.evaluate(axeSource);
    return tab.evaluate(async () => (await window.axe.run()).violations.map(
        (violation) => violation.id + " (" + violation.impact + "): " +
            violation.nodes.map((node) => node.target.join(" ")).join(", ")));
}

// The canvas's pixels as the screen shows them, a PNG's bytes.
export async function screenshot(tab) {
    return Buffer.from(await (await tab.$("#view")).screenshot());
}
