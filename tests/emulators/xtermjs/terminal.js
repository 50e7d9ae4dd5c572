// xterm.js without a screen, as VS Code's terminal runs it: the bytes the
// program writes come from the pseudo-terminal's master on descriptor 3,
// the terminal's answers and mouse reports go back there. Commands come on
// standard input, one a line; each answer ends with a line "end":
//   cells            each row as two lines: "text " and the row's glyphs,
//                    then "colors " and one word a cell, "FG,BG" or
//                    "FG,BG,i" for inverse video, each colour "d" (the
//                    terminal's default), "pN" (entry N of its table) or
//                    "#rrggbb"
//   click COL ROW    a press and release of the left button on the 0-based
//                    cell, sent the way the program asked for mouse reports
//   type TEXT        TEXT typed on the keyboard
'use strict';
const fs = require('fs');
const readline = require('readline');
const { Terminal } = require('@xterm/headless');

const pty = 3;
const terminal = new Terminal({ cols: 80, rows: 25, allowProposedApi: true });
terminal.onData((data) => fs.writeSync(pty, data));
terminal.onBinary((data) => fs.writeSync(pty, Buffer.from(data, 'binary')));

const chunk = Buffer.alloc(65536);
function readPty() {
  fs.read(pty, chunk, 0, chunk.length, null, (error, count) => {
    if (error || count === 0) return;  // the program has ended
    terminal.write(Buffer.from(chunk.subarray(0, count)));
    readPty();
  });
}
readPty();

function color(isDefault, isRgb, value) {
  if (isDefault) return 'd';
  if (isRgb) return '#' + value.toString(16).padStart(6, '0');
  return 'p' + value;
}

function cells() {
  const lines = [];
  const buffer = terminal.buffer.active;
  for (let y = 0; y < terminal.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    let text = '';
    const colors = [];
    for (let x = 0; x < terminal.cols; ++x) {
      const cell = line.getCell(x);
      text += cell.getChars() || ' ';
      const fg = color(cell.isFgDefault(), cell.isFgRGB(), cell.getFgColor());
      const bg = color(cell.isBgDefault(), cell.isBgRGB(), cell.getBgColor());
      colors.push(fg + ',' + bg + (cell.isInverse() ? ',i' : ''));
    }
    lines.push('text ' + text, 'colors ' + colors.join(' '));
  }
  return lines;
}

// The mouse service is the one the browser front end feeds with the
// pointer's events; it encodes them in the protocol the program switched on.
function click(col, row) {
  const mouse = terminal._core.coreMouseService;
  const event = { col, row, x: 0, y: 0, button: 0, ctrl: false, alt: false, shift: false };
  mouse.triggerMouseEvent({ ...event, action: 1 });
  mouse.triggerMouseEvent({ ...event, action: 0 });
  return [];
}

function type(text) {
  terminal.input(text);
  return [];
}

readline.createInterface({ input: process.stdin }).on('line', (command) => {
  const words = command.split(' ');
  // An empty write is parsed after everything received before it.
  terminal.write('', () => {
    const answer = words[0] === 'cells' ? cells()
                 : words[0] === 'click' ? click(Number(words[1]), Number(words[2]))
                 : words[0] === 'type' ? type(command.slice('type '.length))
                 : ['unknown command ' + command];
    process.stdout.write(answer.concat('end').join('\n') + '\n');
  });
}).on('close', () => process.exit(0));
