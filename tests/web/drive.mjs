// Drives a real browser through the web page's tests' steps, with
// puppeteer-core: Debian's Chromium (headless, over the DevTools protocol)
// or Firefox ESR (on the X server DISPLAY names, over WebDriver BiDi).
//     node drive.mjs chrome|firefox EXECUTABLE < RUN.json > RESULTS.json
// RUN is {launch: {args: [...], prefs: {...}}, steps: [...]}: the browser's
// own arguments and (Firefox's) preferences besides the driver's, then the
// steps, each an object of one kind:
//     {goto: url}                    load the page, and wait until it has started
//     {type: text}                   type a line into the dialogue and send it
//     {answer: text}                 put a line into the dialogue's field and send it
//     {press: key}                   press and release a key (puppeteer's name)
//     {waitFor: expression}          wait until it is true in the page
//     {evaluate: expression}         its value (a promise's, once kept), as a result
//     {drag: [[x, y], ...], with: "mouse" | "touch" | "pen"}   in canvas pixels,
//                                    each motion waited for until its frame is drawn
//     {mouse: [[action, x, y, button], ...]}   "down", "move" or "up", in canvas
//                                    pixels, nothing waited for (button: "left" if none)
//     {touch: [[[x, y], ...], ...]}  the fingers on the screen at each moment, in
//                                    canvas pixels, in order (Chromium's touch events)
//     {hidden: true | false}         another tab brought to the front, or the page's again
//     {viewport: {...}}              puppeteer's viewport (Chromium): size, scale, phone
//     {media: [{name, value}, ...]}  CSS media features emulated (Chromium): forced colours
//     {window: {width, height}}      the browser's window resized (Chromium)
//     {xkey: keys}                   keys pressed on the X server, over the browser's
//                                    window (Firefox's own, ctrl+plus a zoom: xdotool's names)
//     {wheel: deltaY}                the wheel turned over the canvas's centre, in pixels
//     {click: selector}              a click on the element, as a user's (full screen asks one)
//     {installable: true}            what keeps the page from being installed (Chromium's
//                                    own list; none, where it can be), as a result
//     {kill: pid}                    the process ends (the page's server: the network gone)
//     {axe: true}                    axe-core's violations on the page, as a result
//     {sleep: seconds}               let time pass (the idle page's check)
//     {screenshot: path}             the canvas's pixels, as a PNG file
// and RESULTS holds each evaluation's value in order, and every message the
// page's console said.
import { execFileSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import puppeteer from "puppeteer-core";

const [kind, executablePath] = process.argv.slice(2);
const { launch = {}, steps } = JSON.parse(await new Promise((done) => {
    let input = "";
    process.stdin.on("data", (chunk) => (input += chunk));
    process.stdin.on("end", () => done(input));
}));
// How long a wait may take: as long as the test may (ctest's limit, which
// the suite hands over), so that no wait here gives up before the test's
// own limit would, however busy the machine.
const WAIT = Number(process.env.VESSORA_TEST_SECONDS || 300) * 1000;
const axeSource = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// Chromium will not start as root inside its sandbox, nor where the kernel
// gives no namespaces (a plain chroot), which its sandbox is made of, as the
// suite's sandbox says where it runs a test without them.
const unsandboxed = process.getuid?.() === 0 || process.env.VESSORA_UNCONFINED === "yes";
// Each browser's window is sized at launch, and puppeteer leaves its viewport
// alone (defaultViewport null): setting one through Firefox's BiDi takes a
// command (screen orientation) that Debian's older Firefox ESR lacks.
const browser = await puppeteer.launch(kind === "chrome" ? {
    browser: "chrome", executablePath, headless: true, defaultViewport: null, timeout: WAIT, protocolTimeout: WAIT,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", "--window-size=800,800",
           ...(unsandboxed ? ["--no-sandbox"] : []), ...(launch.args || [])],
} : {
    browser: "firefox", executablePath, headless: false, defaultViewport: null, timeout: WAIT, protocolTimeout: WAIT,
    args: ["--width=800", "--height=800"],
    extraPrefsFirefox: { "browser.shell.checkDefaultBrowser": false, "datareporting.policy.dataSubmissionEnabled": false,
                         "app.update.auto": false, "network.captive-portal-service.enabled": false,
                     ...(launch.prefs || {}) },
});
// What a browser reports as the page's errors that comes of the driver's
// own scripts: Firefox ESR 140, over WebDriver BiDi, on a page opened from
// disk with an address after "#", reports these on a page of one paragraph
// and no script as well (ESR 153 does not).
const DRIVERS_OWN = ['Error: Permission denied to access property "length"'];
const results = [], said = [];
let other = null; // the tab in front while the page is hidden
try {
    const page = await browser.newPage();
    page.setDefaultTimeout(WAIT);
    page.on("console", (message) => said.push(message.type() + ": " + message.text()));
    page.on("pageerror", (error) => {
        if (!DRIVERS_OWN.includes(error.message))
            said.push("error: " + error.message);
    });
    for (const step of steps)
        await run(page, step);
} finally {
    await browser.close();
}
process.stdout.write(JSON.stringify({ results, console: said }));

async function canvasAt(page, [x, y]) {
    const box = await (await page.$("#view")).boundingBox();
    return [box.x + x, box.y + y];
}

async function run(page, step) {
    if ("goto" in step) { // a new page each time: an address that differs only after its "#" would not be
        await page.goto("about:blank");
        await page.goto(step.goto);
        await page.waitForFunction("window.vessora && window.vessora.ready", { timeout: WAIT, polling: 20 });
    } else if ("type" in step) {
        await page.waitForSelector("#answer", { visible: true });
        await page.$eval("#answer", (field) => (field.value = ""));
        await page.type("#answer", step.type);
        await page.keyboard.press("Enter");
    } else if ("answer" in step) { // the whole line at once, as pasted: tabs and all
        await page.waitForSelector("#answer", { visible: true });
        await page.$eval("#answer", (field, line) => (field.value = line), step.answer);
        await page.focus("#answer");
        await page.keyboard.press("Enter");
    } else if ("waitFor" in step) {
        await page.waitForFunction(step.waitFor, { timeout: WAIT, polling: 50 });
    } else if ("press" in step) {
        await page.keyboard.press(step.press);
    } else if ("evaluate" in step) {
        results.push(await page.evaluate(step.evaluate));
    } else if ("drag" in step) {
        await drag(page, step.drag, step.with || "mouse");
    } else if ("mouse" in step) {
        for (const [action, ...point] of step.mouse) {
            const [x, y] = await canvasAt(page, point), button = point[2] || "left";
            await page.mouse.move(x, y);
            if (action !== "move")
                await page.mouse[action]({ button });
        }
    } else if ("touch" in step) {
        await touch(page, step.touch);
    } else if ("hidden" in step) {
        if (step.hidden) {
            other = await page.browser().newPage();
            await other.bringToFront();
        } else {
            await page.bringToFront();
            await other.close();
        }
        await page.waitForFunction((hidden) => document.hidden === hidden, { polling: 20 }, step.hidden);
    } else if ("media" in step) {
        const session = await page.createCDPSession(); // puppeteer's own names no forced colours
        await session.send("Emulation.setEmulatedMedia", { features: step.media });
    } else if ("viewport" in step) {
        await page.setViewport(step.viewport);
    } else if ("window" in step) {
        const session = await page.createCDPSession();
        const { windowId } = await session.send("Browser.getWindowForTarget");
        await session.send("Browser.setWindowBounds", { windowId, bounds: step.window });
    } else if ("xkey" in step) {
        execFileSync("xdotool", ["mousemove", "10", "10", "key", step.xkey], { timeout: WAIT });
    } else if ("wheel" in step) {
        const [x, y] = await canvasAt(page, [256, 256]);
        await page.mouse.move(x, y);
        await page.mouse.wheel({ deltaY: step.wheel });
    } else if ("click" in step) {
        await page.click(step.click);
    } else if ("installable" in step) {
        const session = await page.createCDPSession();
        results.push((await session.send("Page.getInstallabilityErrors")).installabilityErrors.map(
            (error) => error.errorId));
    } else if ("kill" in step) {
        process.kill(step.kill, "SIGKILL");
    } else if ("axe" in step) {
        await page.evaluate(axeSource);
        results.push(await page.evaluate(async () => (await window.axe.run()).violations.map(
            (violation) => violation.id + " (" + violation.impact + "): " +
                violation.nodes.map((node) => node.target.join(" ")).join(", "))));
    } else if ("sleep" in step) {
        await new Promise((done) => setTimeout(done, step.sleep * 1000));
    } else if ("screenshot" in step) {
        await (await page.$("#view")).screenshot({ path: step.screenshot });
    } else {
        throw new Error("no such step: " + JSON.stringify(step));
    }
}

// A drag through the points, each motion waited for until the page has
// drawn its frame (the frames it counts), as a user's motions come.
async function drag(page, points, pointer) {
    const at = [];
    for (const point of points)
        at.push(await canvasAt(page, point));
    const frames = () => page.evaluate("window.vessora.frames");
    const drawn = async (before) => page.waitForFunction((n) => window.vessora.frames > n, { polling: 20 }, before);
    if (pointer === "mouse") {
        await page.mouse.move(...at[0]);
        await page.mouse.down();
        for (const point of at.slice(1)) {
            const before = await frames();
            await page.mouse.move(...point);
            await drawn(before);
        }
        await page.mouse.up();
    } else if (pointer === "touch") {
        await page.touchscreen.touchStart(...at[0]);
        for (const point of at.slice(1)) {
            const before = await frames();
            await page.touchscreen.touchMove(...point);
            await drawn(before);
        }
        await page.touchscreen.touchEnd();
    } else { // a pen, through Chromium's own input events
        const session = await page.createCDPSession();
        const send = (type, [x, y]) => session.send("Input.dispatchMouseEvent", {
            type, x, y, button: "left", buttons: type === "mouseReleased" ? 0 : 1, clickCount: 1, pointerType: "pen" });
        await send("mousePressed", at[0]);
        for (const point of at.slice(1)) {
            const before = await frames();
            await send("mouseMoved", point);
            await drawn(before);
        }
        await send("mouseReleased", at[at.length - 1]);
    }
}

// Fingers on the screen, through Chromium's touch events: each entry the
// points touching at that moment, each finger keeping its place in the list
// (an empty entry lifts them all).
async function touch(page, moments) {
    const session = await page.createCDPSession();
    let before = 0;
    for (const fingers of moments) {
        const touchPoints = [];
        for (const [i, finger] of fingers.entries()) {
            const [x, y] = await canvasAt(page, finger);
            touchPoints.push({ x, y, id: i });
        }
        const type = fingers.length > before ? "touchStart" : fingers.length < before ? "touchEnd" : "touchMove";
        await session.send("Input.dispatchTouchEvent", { type, touchPoints });
        before = fingers.length;
    }
}
