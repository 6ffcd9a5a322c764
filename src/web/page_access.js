// The page for players who do not see the canvas, or who play on a phone:
// what the game says goes to a live region that screen readers read out;
// the canvas is named after the screen it shows; the touch row gives the
// answers of the question asked; the touch row stays above the on-screen
// keyboard.
Object.assign(kwirlPage, (function () {
  'use strict';
  const spoken = document.getElementById('spoken');
  const canvas = document.getElementById('screen');
  const touchRow = document.getElementById('touch');
  const gameName = 'kwirl - The VELTROSIA Crossword';

  // Added (behaviour 50): a screen reader hears what the game tells, in
  // plain words: the texts of the last key, one a line, in place of the
  // ones before, so that the region holds only what is current.
  function say(texts) {
    // What was said lately, for whoever watches the page (the tests): the
    // count of every text, the last hundred texts.
    const said = texts.split('\n');
    window.kwirl.saidCount = (window.kwirl.saidCount || 0) + said.length;
    window.kwirl.said = (window.kwirl.said || []).concat(said).slice(-100);
    spoken.replaceChildren(...said.map((text) => {
      const line = document.createElement('p');
      line.textContent = text;
      return line;
    }));
  }

  // Added (behaviour 52): the buttons of a question's answers show while it is asked (asking: 1
  // the save question, 2 the continue-or-renew question, 0 none).
  function nameScreen(name, asking) {
    canvas.setAttribute('aria-label', `${gameName}: ${name}`);
    window.kwirl.shown = name;
    for (const button of touchRow.querySelectorAll('button[data-asked]'))
      button.hidden = Number(button.dataset.asked) !== asking;
  }

  // Added (behaviour 54): with an on-screen keyboard up, the page takes only
  // the part of the window the keyboard leaves, so the touch row stays above
  // it. A pinch zoom (a scale other than 1) leaves the page as it is.
  const viewport = window.visualViewport;
  if (viewport) {
    const fitAboveKeyboard = () => {
      const zoomed = Math.abs(viewport.scale - 1) > 0.01;
      const covered = window.innerHeight - viewport.height > 1;
      document.body.style.height = !zoomed && covered ? `${viewport.height}px` : '';
    };
    viewport.addEventListener('resize', fitAboveKeyboard);
    viewport.addEventListener('scroll', fitAboveKeyboard);
  }

  return { say, nameScreen };
})());
