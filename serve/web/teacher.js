// The teacher's page: a card per pupil, sent again by the server whenever
// something in the class changed.
(function () {
  'use strict';
  const grid = document.getElementById('grid');
  const counts = document.getElementById('counts');
  const sort = document.getElementById('sort');
  let pupils = [];

  const Screens = { editor: 'Editor', menu: 'Menü', dialog: 'Dialog', run: 'Ausführung', help: 'Hilfe' };

  // One word per pupil for the counts and the sorting by state.
  function stateOf(p) {
    if (!p.online) return 'abwesend';
    const s = p.state;
    if (!s) return 'angemeldet';
    if (s.running) return 'läuft';
    if (s.check && s.check.code !== 0) return 'Fehler';
    return Screens[s.screen] || s.screen;
  }

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function card(p) {
    const c = el('div', 'card');
    c.dataset.name = p.name;
    const s = p.state;
    const word = stateOf(p);
    if (!p.online) c.classList.add('offline');
    if (s && s.running) c.classList.add('running');
    if (s && s.check && s.check.code !== 0) c.classList.add('error');
    c.appendChild(el('h3', 'name', p.name));
    c.appendChild(el('div', 'online', p.online ? 'online' : 'offline seit ' + Math.round((p.offlineSeconds || 0) / 60) + ' min'));
    c.appendChild(el('div', 'state', word));
    if (s) {
      c.appendChild(el('div', 'file', (s.named ? s.file : '(ohne Namen)') + (s.changed ? ' *' : '')));
      let check = 'nicht geprüft';
      if (s.check) check = s.check.code === 0 ? 'fehlerfrei' : 'Fehler ' + s.check.code + (s.check.line ? ' in Zeile ' + s.check.line : '');
      c.appendChild(el('div', 'check', check));
      if (s.running) {
        c.appendChild(el('div', 'plant', s.plant ? 'Anlage: ' + s.plant : 'ohne Anlage'));
        const lamps = el('div', 'lamps');
        const shown = Math.max(8, s.outputs.lastIndexOf('1') + 1);
        for (let i = 0; i < shown && i < s.outputs.length; ++i) {
          const l = el('span', 'lamp' + (s.outputs[i] === '1' ? ' on' : ''));
          l.title = 'A' + (i + 1);
          lamps.appendChild(l);
        }
        c.appendChild(lamps);
      }
    }
    const g = p.grade;
    if (g) {
      let text = 'wird bewertet …';
      if (!g.running) text = (g.passed ? 'bestanden' : 'nicht bestanden') + ', ' + g.points + '/' + g.maximum + ' Punkte' + (g.comment ? ': ' + g.comment : '');
      c.appendChild(el('div', 'grade' + (g.passed ? ' passed' : ''), text));
    }
    return c;
  }

  function render() {
    const list = pupils.slice();
    const byName = (a, b) => a.name.localeCompare(b.name, 'de');
    if (sort.value === 'state') list.sort((a, b) => stateOf(a).localeCompare(stateOf(b), 'de') || byName(a, b));
    else list.sort(byName);
    grid.replaceChildren(...list.map(card));
    const n = {};
    for (const p of pupils) n[stateOf(p)] = (n[stateOf(p)] || 0) + 1;
    counts.replaceChildren(...Object.keys(n).sort().map(k => el('span', 'count', k + ': ' + n[k])));
  }

  function connect() {
    const ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/teacher-ws');
    ws.onmessage = (m) => {
      let cls;
      try { cls = JSON.parse(m.data); } catch (e) { return; }
      pupils = cls.pupils || [];
      const names = cls.scenarios || [];
      document.getElementById('taskscenarios').textContent = names.length ? 'Aufgabe: ' + names.join(', ') : 'keine Aufgabe';
      render();
    };
    ws.onclose = () => setTimeout(connect, 1000);
  }
  // A click on a card shows that pupil's screen, live; the terminal takes
  // no input and the server drops whatever would come from it.
  const mirror = document.getElementById('mirror');
  // The sixteen PC colours of the pupil's page, so that the mirror looks
  // like the pupil's screen.
  const PcColours = {
    background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  };
  let term = null, watching = null;
  // The mirror's font, the one of the pupil's page, measured by the
  // terminal when it opens: it must have arrived by then.
  const fontReady = document.fonts && document.fonts.load
    ? document.fonts.load('16px "Kalvex Mono"').catch(() => {}) : Promise.resolve();
  function watch(name) {
    fontReady.then(() => show(name));
  }
  function show(name) {
    if (watching) watching.close();
    if (!term) {
      term = new Terminal({ cols: 80, rows: 25, scrollback: 0, disableStdin: true, theme: PcColours,
        drawBoldTextInBrightColors: true,
        fontFamily: '"Kalvex Mono", "DejaVu Sans Mono", monospace', fontSize: 14 });
      term.open(document.getElementById('mirrorscreen'));
      window.addEventListener('resize', scale);
    }
    term.reset();
    document.getElementById('mirrorname').textContent = name;
    mirror.hidden = false;
    scale();
    mirror.scrollIntoView({ block: 'nearest' });
    const ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/teacher-mirror');
    ws.binaryType = 'arraybuffer';
    ws.onopen = () => ws.send(JSON.stringify({ watch: name }));
    ws.onmessage = (m) => { if (typeof m.data !== 'string') term.write(new Uint8Array(m.data)); };
    watching = ws;
  }
  // The pupil's whole 80 x 25 screen at the largest font that fits the
  // window's width and, below the mirror's heading, its height, so that
  // the teacher sees all of it at once. The terminal lays itself out anew
  // as soon as the size is set, so its screen's box can be read at once.
  function scale() {
    if (!term || mirror.hidden) return;
    const box = document.getElementById('mirrorscreen');
    const heading = mirror.querySelector('h2');
    const width = box.clientWidth;
    const height = document.documentElement.clientHeight - heading.offsetHeight -
      parseFloat(getComputedStyle(heading).marginBottom) - 8;
    const shown = term.element.querySelector('.xterm-screen');
    for (let size = 32; size >= 6; size--) {
      term.options.fontSize = size;
      const r = shown.getBoundingClientRect();
      if (r.width <= width && r.height <= height) return;
    }
  }
  grid.addEventListener('click', (e) => {
    const c = e.target.closest('.card');
    if (c) watch(c.dataset.name);
  });
  document.getElementById('mirrorclose').addEventListener('click', () => {
    if (watching) watching.close();
    watching = null;
    mirror.hidden = true;
  });
  document.getElementById('regrade').addEventListener('click', () => {
    fetch('/api/grade', { method: 'POST', credentials: 'same-origin' });
  });
  document.getElementById('message').addEventListener('submit', (e) => {
    e.preventDefault();
    const body = new URLSearchParams({ to: document.getElementById('messageto').value,
      text: document.getElementById('messagetext').value });
    fetch('/api/message', { method: 'POST', credentials: 'same-origin', body: body });
  });
  // Each file adds its scenario to the task, or replaces the one of its
  // name; the server reads it first and answers a faulty one with the
  // message and the line, and the task stays as it was.
  document.getElementById('task').addEventListener('submit', async (e) => {
    e.preventDefault();
    const status = document.getElementById('taskstatus');
    const lines = [];
    let refused = false;
    for (const f of document.getElementById('taskfile').files) {
      // The server refuses it too, but a file far too big is cut off on
      // the way rather than answered.
      if (f.size > 256 * 1024) {
        refused = true;
        lines.push(f.name + ': zu groß (mehr als 256 KiB): keine Szenariodatei');
        continue;
      }
      try {
        const r = await fetch('/api/task/' + encodeURIComponent(f.name), { method: 'PUT', credentials: 'same-origin', body: f });
        if (r.ok) lines.push(f.name + ' übernommen');
        else { refused = true; lines.push((await r.text()).trim()); }
      } catch (err) {
        refused = true;
        lines.push(f.name + ': keine Verbindung zum Server');
      }
    }
    status.className = refused ? 'refused' : '';
    status.textContent = lines.join('\n');
  });
  sort.addEventListener('change', render);
  connect();
}());
