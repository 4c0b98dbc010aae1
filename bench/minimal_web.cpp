// The yardstick the browser builds are measured against: the least an emscripten program can do to show
// the keyboard edition's client area, in the same page and loader as the games. It fills its 617 × 266
// canvas with the face colour and the square that duelpad shows blue, and marks that moment as the games
// mark their first frame ("forms-first-frame"). Built with the same compiler and optimisation as the
// games, without their layer.
#include <emscripten/emscripten.h>

EM_JS(void, fill_once, (), {
  var canvas = Module['canvas'];
  canvas.width = 617;
  canvas.height = 266;
  var context = canvas.getContext('2d', {alpha: false});
  context.fillStyle = '#f0f0f0';
  context.fillRect(0, 0, 617, 266);
  context.fillStyle = '#0000ff';
  context.fillRect(250, 50, 100, 100);
  performance.mark('forms-first-frame');
});

int main() {
  fill_once();
  return 0;
}
