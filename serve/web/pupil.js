// The pupil's page: the terminal of the pupil's kalvex, over one
// WebSocket (binary: the terminal's bytes, text: small JSON messages).
(function () {
  "use strict";
  // The sixteen PC colours, in the terminal's order.
  const theme = {
    background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
    brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
  };
  const notice = document.getElementById("notice");
  const encoder = new TextEncoder();
  let socket = null;
  let replaced = false;

  function say(text) { notice.textContent = text; }

  const term = new Terminal({
    cols: 80, rows: 25, scrollback: 0, theme: theme,
    fontFamily: '"Kalvex Mono", "DejaVu Sans Mono", monospace', fontSize: 16,
    cursorBlink: true, drawBoldTextInBrightColors: true, macOptionIsMeta: true,
  });

  // The screen stays 80 x 25, as the program draws it; the font takes the
  // largest size at which all of it fits the room the window gives: the
  // width of the terminal's column, and the height from its top to the
  // window's bottom edge (on a window taller than wide the files panel
  // sits below, and the column grows with the terminal instead of bounding
  // it). The terminal lays itself out anew as soon as the size is set, so
  // its screen's box can be read at once.
  function scale() {
    const box = document.getElementById("screen");
    const css = window.getComputedStyle(box);
    const padX = parseFloat(css.paddingLeft) + parseFloat(css.paddingRight);
    const padY = parseFloat(css.paddingTop) + parseFloat(css.paddingBottom);
    const width = box.clientWidth - padX;
    const height = document.documentElement.clientHeight - (box.getBoundingClientRect().top + window.scrollY) - padY;
    const shown = term.element.querySelector(".xterm-screen");
    for (let size = 32; size >= 6; size--) {
      term.options.fontSize = size;
      const r = shown.getBoundingClientRect();
      if (r.width <= width && r.height <= height) return;
    }
  }

  function send(bytes) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(bytes);
  }

  function connect() {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    socket = new WebSocket(scheme + location.host + "/pty");
    socket.binaryType = "arraybuffer";
    socket.onopen = () => {
      say("");
      socket.send(JSON.stringify({ resize: [term.cols, term.rows] }));
    };
    socket.onmessage = (e) => {
      if (typeof e.data !== "string") {
        term.write(new Uint8Array(e.data));
        return;
      }
      let m;
      try { m = JSON.parse(e.data); } catch (err) { return; }
      if (m.notice) {
        replaced = true;
        say("Du bist anderswo angemeldet. Diese Seite ist nicht mehr verbunden.");
        document.body.dataset.state = "replaced";
      }
      if (typeof m.message === "string") {
        const box = document.getElementById("teachermsg");
        box.textContent = m.message;
        box.hidden = m.message === "";
        scale();
      }
      if (m.ended) {
        // The way back in is a new sign-in, which starts a new session.
        say(m.ended + " ");
        const again = document.createElement("a");
        again.href = "/";
        again.textContent = "Zur Anmeldung";
        notice.append(again);
        document.body.dataset.state = "ended";
      }
    };
    socket.onclose = () => {
      if (!replaced && document.body.dataset.state !== "ended") {
        say("Verbindung getrennt. Seite neu laden, um weiterzuarbeiten.");
        document.body.dataset.state = "closed";
      }
    };
  }

  term.onData((d) => send(encoder.encode(d)));
  term.onBinary((d) => send(Uint8Array.from(d, (c) => c.charCodeAt(0) & 255)));

  // Keys the programs use are kept from the browser where a page can:
  // F1 to F12 (F5 would reload, F3 search), Alt with a letter (Alt-D is the
  // address bar), Ctrl with a letter. The terminal has had each of them by
  // the time it reaches the window (the terminal ignores a key whose
  // default is already prevented).
  window.addEventListener("keydown", (e) => {
    const fkey = /^F([1-9]|1[0-2])$/.test(e.key);
    const letter = e.code && (e.code.startsWith("Key") || e.code.startsWith("Digit"));
    if (fkey || (e.altKey && letter) || (e.ctrlKey && letter && e.code !== "KeyV")) e.preventDefault();
  });

  function listFiles() {
    fetch("/files", { cache: "no-store" }).then((r) => (r.ok ? r.json() : [])).then((files) => {
      const ul = document.getElementById("filelist");
      ul.replaceChildren();
      for (const f of files) {
        const li = document.createElement("li");
        const a = document.createElement("a");
        a.href = "/file?name=" + encodeURIComponent(f.name);
        a.download = f.name;
        a.textContent = f.name;
        li.append(a, " (" + f.size + " B)");
        ul.append(li);
      }
    }).catch(() => {});
  }

  function upload(file, replace) {
    const msg = document.getElementById("uploadmsg");
    const url = "/upload?name=" + encodeURIComponent(file.name) + (replace ? "&replace=1" : "");
    fetch(url, { method: "POST", body: file }).then((r) => r.text().then((t) => [r.status, t.trim()])).then(([status, text]) => {
      if (status === 409 && !replace) {
        if (window.confirm(text + ". Ersetzen?")) upload(file, true);
        else msg.textContent = "Nicht hochgeladen: " + text;
        return;
      }
      msg.textContent = status === 200 ? "Hochgeladen: " + text : "Nicht hochgeladen: " + text;
      listFiles();
    }).catch(() => { msg.textContent = "Nicht hochgeladen: keine Verbindung"; });
  }
  document.getElementById("upload").addEventListener("change", (e) => {
    const file = e.target.files[0];
    if (file) upload(file, false);
    e.target.value = "";
  });

  const start = () => {
    term.open(document.getElementById("screen"));
    scale();
    window.addEventListener("resize", scale);
    term.focus();
    connect();
    listFiles();
    setInterval(listFiles, 5000);
  };
  if (document.fonts && document.fonts.load) {
    document.fonts.load('16px "Kalvex Mono"').then(start, start);
  } else {
    start();
  }
})();
