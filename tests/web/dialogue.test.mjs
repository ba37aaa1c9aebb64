// The page's questions and measures: the dialogue as the console's over a
// table of answers; an address that opens a mug, each of its answers its
// own question's; each field one answer, a decimal comma its point, every
// refusal said; the measures beside the mug building it again under the
// same view; what axe-core finds and a screen reader hears; instructions
// for a touch screen; words where there is no WebGL.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { test } from "node:test";
import { axe, drag, emulateMedia, open, openMug, paste, screenshot, settled, type } from "./browsers.mjs";
import { decode } from "./pictures.mjs";
import { ADDRESSES, ENGINES, TEXTS, TURNING, VESSORA, assertLike, mugTab, reference, refused, served,
         tab } from "./suite.mjs";

const server = await served();
// A line that is one number, as Python's float() reads one.
const ONE_NUMBER = /^\s*[+-]?((\d+\.?\d*|\.\d+)(e[+-]?\d+)?|inf(inity)?|nan)\s*$/i;
const question = (opened) => opened.$eval("#question", (shown) => shown.textContent);

test("the dialogue asks as the console over the table of answers", async (t) => {
    // Where each line is one answer, the page asks as the console does; a
    // line of more than one, or of none, is the page's own case (below).
    const streams = TEXTS.DIALOGUE_STREAMS.filter((answers) => answers.replace(/\n+$/, "").split("\n").every(
        (line) => ONE_NUMBER.test(line)));
    assert.ok(streams.length > 10);
    const opened = await tab(t, "chrome");
    for (const answers of streams) {
        const lines = answers.split("\n");
        await open(opened, server.url);
        for (const line of lines.at(-1) === "" ? lines.slice(0, -1) : lines)
            await paste(opened, line);
        const console = spawnSync(VESSORA, { input: answers, encoding: "utf8", timeout: 30000,
                                             env: { PATH: process.env.PATH } }).stdout;
        assert.equal(await opened.evaluate(() => window.vessora.prompts.join("")), console, JSON.stringify(answers));
    }
});

test("the address opens its mug and a bad answer in it brings its question", async (t) => {
    const opened = await mugTab(t, "chrome", server, TEXTS.SHOWN);
    assert.deepEqual(await opened.evaluate(() => [document.title, location.hash, window.vessora.prompts.length]),
                     [TEXTS.TITLE, "#" + ADDRESSES[TEXTS.SHOWN], 3]);
    await open(opened, server.url + "#thickness=2&radius=99&height=10");
    assert.deepEqual([await question(opened), await opened.evaluate(() => window.vessora.frames)],
                     [TEXTS.ASK_RADIUS, 0]);
    await type(opened, "8");
    assert.equal(await question(opened), TEXTS.ASK_HEIGHT);
    await type(opened, "20");
    await opened.waitForFunction(() => window.vessora.frames > 0);
    assert.equal(await opened.evaluate(() => location.hash), "#thickness=2&radius=8&height=20");
    for (const [given, shown] of [["thickness=0x2&radius=8e0&height=2e1", "#thickness=2&radius=8&height=20"],
                                  ["thickness=2,5&radius=8&height=20", "#thickness=2.5&radius=8&height=20"]]) {
        await openMug(opened, server.url + "#" + given);
        assert.equal(await opened.evaluate(() => location.hash), shown);
    }
    // Each key is one answer, all of it, to its own question: what follows
    // its number refuses it, and says so.
    for (const [spilling, expected] of [
        ["thickness=2%0A9%0A30&radius=5&height=13", [TEXTS.ASK_THICKNESS, refused("2\n9\n30", "thickness", "1 and 4")]],
        ["thickness=2%209&radius=5&height=13", [TEXTS.ASK_THICKNESS, refused("2 9", "thickness", "1 and 4")]],
        ["thickness=2&radius=5abc&height=13", [TEXTS.ASK_RADIUS, refused("5abc", "radius", "4 and 15")]]]) {
        await open(opened, server.url + "#" + spilling);
        assert.deepEqual(await opened.evaluate(() => [document.getElementById("question").textContent,
                                                      document.getElementById("refused").textContent,
                                                      window.vessora.frames]), [...expected, 0]);
    }
});

test("each field is one answer a decimal comma its point and each refusal said", async (t) => {
    const state = (opened) => opened.evaluate(() => {
        const field = document.getElementById("answer");
        return [document.getElementById("question").textContent,
                document.getElementById(field.getAttribute("aria-describedby")).textContent,
                field.getAttribute("aria-invalid")];
    });
    const opened = await tab(t, "chrome");
    for (const [answer, taken] of [["2,5", true], [" 3 ", true], ["+2", true], ["2 10", false], ["2.5mm", false],
                                   ["2,5,1", false], ["abc", false], ["9", false], ["", false]]) {
        await open(opened, server.url);
        await paste(opened, answer);
        const words = answer ? refused(answer.trim(), "thickness", "1 and 4")
            : "Nothing was given: the thickness must be one number between 1 and 4.";
        assert.deepEqual(await state(opened), taken ? [TEXTS.ASK_RADIUS, "", "false"]
            : [TEXTS.ASK_THICKNESS, words, "true"], JSON.stringify(answer));
    }
    // In forced colours the words stay, where an outline alone would take
    // the system's colour and read as a focus ring.
    await emulateMedia(opened, [{ name: "forced-colors", value: "active" }]);
    assert.ok(await opened.evaluate(() => matchMedia("(forced-colors: active)").matches &&
        document.getElementById("refused").offsetHeight > 0 &&
        getComputedStyle(document.getElementById("refused")).visibility === "visible"),
              "the refusal's words are not to be seen in forced colours");
});

// Gives the measures beside the mug new values, each [name, value], as a
// user's edit commits them, and waits for the frame they ask for.
async function measure(opened, ...measures) {
    await opened.evaluate((given) => {
        for (const [name, value] of given) {
            const field = document.getElementById("measure-" + name);
            field.value = value;
            field.dispatchEvent(new Event("change"));
        }
    }, measures);
    await settled(opened);
}

test("the measures beside it build it again under the same view", async (t) => {
    for (const kind of ENGINES) {
        const opened = await mugTab(t, kind, server);
        const kept = await opened.evaluate(() => history.length);
        await measure(opened, ["thickness", "2.5"], ["radius", "10"], ["height", "20"]);
        // The desktop's picture of the new measures.
        assertLike(kind, "middle", decode(await screenshot(opened)), reference("middle"));
        await drag(opened, TURNING);
        await measure(opened, ["radius", "10"]);
        const turned = decode(await screenshot(opened));
        const [address, sameHistory, asked] = await opened.evaluate((before) => [
            location.hash, history.length === before, window.vessora.prompts.length], kept);
        assert.match(address, /^#thickness=2\.5&radius=10&height=20&turn=[-\d.]+,[-\d.]+$/);
        assert.deepEqual([sameHistory, asked], [true, 3], "no reload, no entry for each change");
        await measure(opened, ["radius", "99"]);
        assert.deepEqual(await opened.evaluate(() => [
            location.hash, document.getElementById("measure-radius-refused").textContent,
            document.getElementById("measure-radius").getAttribute("aria-describedby")]),
                         [address, refused("99", "radius", "4 and 15"), "measure-radius-refused"]);
        assert.ok(decode(await screenshot(opened)).same(turned), `${kind}: a refusal changed it`);
        assert.deepEqual(await axe(opened), []);
        // The same turn kept through a new measure, as a link to them shows.
        await openMug(opened, server.url + "#" + ADDRESSES[TEXTS.MIDDLE]);
        await drag(opened, TURNING);
        assert.ok(decode(await screenshot(opened)).same(turned), `${kind}: not the turn kept`);
    }
});

test("axe finds nothing and a screen reader hears each question again", async (t) => {
    const state = (opened) => opened.evaluate(() => {
        const field = document.getElementById("answer");
        return [field.getAttribute("aria-invalid"), field.inputMode, document.getElementById("asked").textContent];
    });
    const opened = await tab(t, "chrome");
    await open(opened, server.url);
    assert.deepEqual(await axe(opened), [], "the first question");
    await type(opened, "2");
    await type(opened, "99");
    assert.deepEqual(await state(opened), ["true", "decimal", TEXTS.ASK_RADIUS]);
    assert.deepEqual(await axe(opened), [], "a refused answer");
    await type(opened, "8");
    assert.deepEqual(await state(opened), ["false", "decimal", TEXTS.ASK_HEIGHT]);
    await type(opened, "20");
    await opened.waitForFunction(() => window.vessora.frames > 0);
    assert.deepEqual(await axe(opened), [], "the viewer");
    const [name, how] = await opened.evaluate(() => [document.getElementById("view").getAttribute("aria-label"),
                                                     document.getElementById("how").innerText]);
    for (const words of ["mug", "Drag", "arrow keys"])
        assert.ok(name.includes(words), `the canvas's name: ${name}`);
    for (const words of ["Drag", "touch", "arrow keys"])
        assert.ok(how.includes(words), `the instructions: ${how}`);
});

test("on a touch screen the instructions speak of fingers", async (t) => {
    const how = (opened) => opened.$eval("#how", (shown) => shown.textContent);
    const phone = await tab(t, "chrome");
    await phone.setViewport({ width: 375, height: 667, isMobile: true, hasTouch: true });
    await openMug(phone, server.url + "#" + ADDRESSES[TEXTS.SMALLEST]);
    const onAPhone = await how(phone);
    assert.ok(onAPhone.includes("finger") && !onAPhone.includes("mouse"), onAPhone);
    assert.ok((await how(await mugTab(t, "chrome", server))).includes("mouse"));
});

test("without webgl the page says so", async (t) => {
    const opened = await tab(t, "chrome", { more: { args: ["--disable-3d-apis"] } });
    await open(opened, server.url);
    await opened.waitForFunction(() => !document.getElementById("no-webgl").hidden);
    assert.deepEqual(await opened.evaluate(() => [document.getElementById("dialogue").hidden,
                                                  document.getElementById("view").hidden]), [true, true]);
});
