// The team view's page: it takes the board's state from the feed, counts down by itself from
// the absolute times in it, and takes the whole state again after a lost connection.
"use strict";
(function () {
    const params = new URLSearchParams(location.search);
    const token = params.get("t") || "";
    const overlay = location.pathname === "/overlay";
    const flashStep = 333;
    let state = null;
    let offset = 0; // the server's clock minus this one's
    let timer = 0;
    let backoff = 500;
    let rowsByItem = new Map();

    if (overlay) {
        document.documentElement.classList.add("overlay");
        const root = document.documentElement.style;
        const size = (name, unit) => {
            const v = Number(params.get(name));
            return Number.isFinite(v) && v > 0 && v <= 10000 ? v + unit : "";
        };
        const w = size("width", "px"), h = size("height", "px"), f = size("font", "px");
        if (w) root.setProperty("--overlay-width", w);
        if (h) root.setProperty("--overlay-height", h);
        if (f) root.setProperty("--overlay-font", f);
        else if (w) root.setProperty("--overlay-font", Math.max(8, Number(params.get("width")) / 18) + "px");
    }

    const $ = (id) => document.getElementById(id);
    const now = () => Date.now() + offset;
    const two = (n) => (n < 10 ? "0" : "") + n;
    const minutes = (s) => two(Math.floor(s / 60)) + ":" + two(((s % 60) + 60) % 60);
    const color = (c) => (/^#[0-9a-f]{6}$/.test(c) ? c : "");

    function withToken(path) {
        return token ? path + "?t=" + encodeURIComponent(token) : path;
    }

    function buildLines() {
        const box = $("lines");
        box.textContent = "";
        rowsByItem = new Map();
        for (const line of state.lines || []) {
            if (line.kind === "header") {
                const h = document.createElement("div");
                h.className = "header" + (line.bold ? " bold" : "");
                h.textContent = line.text;
                h.style.color = color(line.color);
                box.appendChild(h);
                continue;
            }
            const row = document.createElement("div");
            row.className = "row";
            row.dataset.item = line.item;
            const icon = document.createElement("span");
            const name = document.createElement("span");
            name.className = "name";
            const t = document.createElement("span");
            t.className = "timer";
            const when = document.createElement("span");
            when.className = "when";
            row.append(icon, name, t, when);
            box.appendChild(row);
            rowsByItem.set(line.item, { el: row, icon, name, timer: t, when, line, iconName: null });
        }
        for (const r of rowsByItem.values()) fillRow(r);
    }

    function fillRow(r) {
        const line = r.line;
        r.el.style.background = line.fill ? color(line.fill) : "";
        r.name.textContent = line.name;
        r.name.style.color = color(line.nameColor);
        r.name.classList.toggle("bold", !!line.nameBold);
        r.when.textContent = line.when;
        r.when.style.color = color(line.whenColor);
        r.when.classList.toggle("off", !line.whenShown);
        if (r.iconName !== line.icon) {
            r.iconName = line.icon;
            r.icon.textContent = "";
            if (/^[a-z0-9]+$/.test(line.icon || "")) {
                const img = document.createElement("img");
                img.alt = "";
                img.src = withToken("/icons/" + line.icon + ".svg");
                r.icon.appendChild(img);
            }
        }
    }

    // Shows what each counter reads at this moment; returns when the next one changes.
    function render() {
        timer = 0;
        if (!state) return;
        const t = now();
        let next = Infinity;
        const soonest = (at) => { if (at > t && at < next) next = at; };
        const clock = state.clock || {};
        const c = $("clock");
        let text = clock.text || "";
        let lastMinute = false;
        if (clock.running && typeof clock.zeroAt === "number") {
            const left = Math.max(0, Math.ceil((clock.zeroAt - t) / 1000));
            text = minutes(left);
            lastMinute = left <= 60;
            soonest(clock.zeroAt - (left - 1) * 1000);
        } else if (clock.running && typeof clock.originAt === "number") {
            const gone = Math.min(clock.duration, Math.max(0, Math.floor((t - clock.originAt) / 1000)));
            text = minutes(gone);
            lastMinute = gone > clock.duration - 60;
            soonest(clock.originAt + (gone + 1) * 1000);
        }
        c.textContent = text;
        c.style.color = color(clock.running && lastMinute ? clock.lastMinuteColor : clock.color);
        c.classList.toggle("light", !clock.bold);
        const status = $("status");
        status.textContent = clock.status || "";
        status.style.color = color(clock.statusColor);
        const map = $("map");
        map.textContent = (state.map || {}).name || "";
        map.style.color = color((state.map || {}).color);
        map.classList.toggle("shadow", !!(state.map || {}).shadow);
        const look = state.look || {};
        for (const r of rowsByItem.values()) {
            const line = r.line;
            let shown = line.timer || "00:00";
            let last = !!line.last;
            let visible = true;
            if (line.counting && typeof line.backAt === "number") {
                const left = Math.max(0, Math.ceil((line.backAt - t) / 1000));
                shown = minutes(left);
                last = last || left <= look.lastSeconds;
                if (left > 0) soonest(line.backAt - (left - 1) * 1000);
            }
            if (line.flash && !(line.flash.endAt && t >= line.flash.endAt)) {
                const into = (((t - line.flash.phase) % (2 * flashStep)) + 2 * flashStep) % (2 * flashStep);
                visible = into < flashStep;
                soonest(t + (visible ? flashStep - into : 2 * flashStep - into));
            }
            r.timer.textContent = shown;
            r.timer.style.color = color(last && line.counting ? look.lastSecondsColor : line.timerColor);
            r.timer.classList.toggle("bold", !!line.timerBold);
            r.timer.classList.toggle("last", last);
            r.timer.classList.toggle("off", !visible);
        }
        if (!overlay) document.body.style.background = color(state.form);
        document.body.dataset.rendered = String(t);
        if (next !== Infinity) timer = setTimeout(render, Math.max(1, next - now() + 1));
    }

    function take(message) {
        let m;
        try { m = JSON.parse(message); } catch (e) { return; }
        if (typeof m.now === "number") offset = m.now - Date.now();
        if (m.type === "state") {
            state = m;
            buildLines();
        } else if (m.type === "change" && state) {
            for (const key of Object.keys(m)) {
                if (key !== "rows" && key !== "events" && key !== "type" && key !== "now")
                    state[key] = m[key];
            }
            if (m.lines) buildLines();
            for (const line of m.rows || []) {
                const r = rowsByItem.get(line.item);
                if (!r) continue;
                r.line = line;
                const i = state.lines.findIndex((l) => l.kind === "row" && l.item === line.item);
                if (i >= 0) state.lines[i] = line;
                fillRow(r);
            }
        }
        if (timer) clearTimeout(timer);
        render();
    }

    function connect() {
        const scheme = location.protocol === "https:" ? "wss://" : "ws://";
        const ws = new WebSocket(scheme + location.host + withToken("/feed"));
        ws.onopen = () => { backoff = 500; $("link").hidden = true; };
        ws.onmessage = (e) => take(e.data);
        ws.onclose = () => {
            $("link").hidden = false;
            setTimeout(connect, backoff + Math.random() * 250);
            backoff = Math.min(backoff * 2, 10000);
        };
    }
    connect();
})();
