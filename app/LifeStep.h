#pragma once
// One generation of the board's three Game-of-Life worlds: one world on each
// of the red, green and blue bytes of every pixel. A cell is alive when its
// byte is exactly 255 (any other value is dead); a dead cell with three live
// neighbours is born, a live one with two or three survives, and the board
// wraps at all four edges. Afterwards every channel byte is 0 or 255 and
// every alpha byte 255.
#include <vector>

class RyImage;

// The program's board, 500 x 516: the image its parts hold while it runs
// (AppParts), null before and after.
extern RyImage* boardImage;

// The machine code a stepper runs: by default the widest vectors the
// processor has (AVX-512, else AVX2, else plain 16-byte vectors); tests and
// measurements pick the others.
enum class LifeInstructions { Best, Plain, Avx2, Avx512 };

// Computes generations in place on vector registers, on rows packed one bit
// per byte where the processor has AVX2 or AVX-512 and on byte rows
// otherwise, keeping only a few scratch rows between calls: a generation
// allocates nothing once the stepper has seen the width.
class LifeStepper {
 public:
  // One generation of the image; nothing for a null image or one without
  // pixels.
  void step(RyImage* image);
  // False, changing nothing, when the processor lacks those instructions.
  bool useInstructions(LifeInstructions instructions);

 private:
  void prepare(int width);

  LifeInstructions instructions = LifeInstructions::Best;
  int preparedWidth = 0;
  std::vector<unsigned char> storage;
  // Which bytes of two rows are 255, each with its wrapped pixels beside it.
  unsigned char* liveRows[2] = {};
  // Sums across three columns: row 0's kept aside (the last row needs them
  // after row 0 is overwritten) and three rotating ones.
  unsigned char* firstRowSums = nullptr;
  unsigned char* rowSums[3] = {};
};

// One generation of boardImage (nothing while there is none).
void lifeStep();
// One generation of the image, with a stepper kept for the calling thread.
void lifeStep(RyImage* image);

// The same generation computed cell by cell into a temporary image, the
// plain way: the yardstick the vector stepper is tested and measured against.
void lifeStepStraightforward(RyImage* image);
