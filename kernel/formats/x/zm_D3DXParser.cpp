#include "kernel/formats/x/zm_D3DXParser.h"

#include <utility>
#include <vector>

#include "kernel/core/zm_ReportError.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

using Block = zm_BlockOutline::Block;

bool holds(const std::string& line, char c) { return line.find(c) != std::string::npos; }

// The second word of a block's head.
std::string nameOf(const std::string& head) {
  std::string words = head;
  zm_FileParserBase::popWord(&words, "");
  return zm_FileParserBase::popWord(&words, "");
}

}  // namespace

// Where parse stands in the file.
struct zm_D3DXParser::ParseState {
  Block current = zm_BlockOutline::root;
  Block meshBlock = zm_BlockOutline::none;
  Block animationSetBlock = zm_BlockOutline::none;
  bool inMesh = false;
  bool inAnimationSet = false;
  bool skinWeightsSeen = false;
  // Per open block from the root down, whether it is a frame of the skin
  // target, and the frames of those that are: a bit per block and a pointer
  // per frame, so that blocks nested a million deep stay cheap.
  std::vector<bool> framePath;
  std::vector<zm_D3DXFrame*> openFrames;
  zm_D3DXFrame* meshFrame = nullptr;  // of the block around the mesh

  // The frame of the current block (depth 0) or of the block around it
  // (depth 1), null for a block that is no frame.
  zm_D3DXFrame* frameAbove(std::size_t depth) const {
    if (framePath.size() <= depth || !framePath[framePath.size() - 1 - depth]) return nullptr;
    return openFrames.back();
  }
};

zm_D3DXParser::zm_D3DXParser() = default;

zm_D3DXParser::~zm_D3DXParser() = default;

void zm_D3DXParser::setSkinTarget(zm_D3DXSkinData* skinData) { skin = skinData; }

void zm_D3DXParser::setTextureTarget(zm_IFSTexture* texture) {
  textureTarget = texture;
  if (!texture) return;
  setTarget(texture->getIFS());
  setSkinTarget(texture->getIFS()->getSkinData());
}

// Opened once (a FIFO gives its contents to one reader only), and a pipe is
// copied first, as for every other reader, so that an endless one is
// refused at the bound instead of filling the memory.
bool zm_D3DXParser::readFile(std::string fileName, std::string objectName, int materialFilter,
                             bool buildFlag) {
  if (!getTarget()) return false;
  zm_StdioFile file(zm_OpenTextFile(fileName).release());
  if (!file || !checkHeader(file.get())) return false;
  return parse(std::move(file), objectName, materialFilter, buildFlag);
}

void zm_D3DXParser::Print() const { meshData.Print(); }

// "xof", a version of four digits followed by "txt" (the text form; binary
// and compressed files are refused), and a float size of 32 or 64 bits.
bool zm_D3DXParser::checkHeader(std::FILE* file) {
  std::string line;
  if (!readLine(file, &line)) return false;
  std::string word = popWord(&line, "");
  toLower(&word);
  if (word != "xof") return false;
  std::string format = popWord(&line, "");
  toLower(&format);
  if (format.size() < 4 || !isIntList(format.substr(0, 4)) || format.substr(4) != "txt") {
    return false;
  }
  const std::string floatSize = popWord(&line, "");
  if (floatSize.empty() || !isIntList(floatSize)) return false;
  const int bits = toInt(floatSize);
  return bits == 32 || bits == 64;
}

// The header line holds no brace, so the parse may go on right after it.
//
// The file's braces must all close: a file that stops inside a block was cut
// short, and taking what it held so far would drop the rest of its mesh
// (its material list, say) without a word. The count runs over every brace
// of the file, so a block whose "}" stands on its last value line (which the
// block's reader passes over, leaving the block open in the outline) still
// counts as closed.
bool zm_D3DXParser::parse(zm_StdioFile file, const std::string& objectName, int materialFilter,
                          bool buildFlag) {
  meshData.clear();
  blocks.clear();
  ParseState state;
  {
    zm_BraceCount braces({this, &meshData, skin});
    if (!parseLines(file.get(), objectName, &state) || !braces.allClosed()) return false;
  }
  file.reset();
  if (state.meshBlock == zm_BlockOutline::none) return false;
  if (skin) {
    skin->buildFrames();
    if (!state.skinWeightsSeen) {
      skin->makeDefaultWeights(state.meshFrame, meshData.getRawVertexCount());
    }
  }
  return finish(materialFilter, buildFlag);
}

bool zm_D3DXParser::parseLines(std::FILE* stream, const std::string& objectName,
                               ParseState* state) {
  std::string line;
  while (readLine(stream, &line)) {
    const bool opens = holds(line, '{');
    const bool closes = holds(line, '}');
    if (opens && !closes) {
      if (!openBlock(stream, line, objectName, state)) return false;
    } else if (closes && !opens) {
      if (!closeBlocks(line, state)) return false;
    } else if (opens && closes && state->inAnimationSet && skin) {
      skin->setAnimationFrame(line);  // "{ Name }" names the animated frame
    }
  }
  return !hasReadError();
}

// Adds the block to the outline and lets the block's reader take its lines;
// other blocks are only entered. The block's head is the whole text before
// the "{": its first word is the block's type, the second its name.
bool zm_D3DXParser::openBlock(std::FILE* stream, const std::string& line,
                              const std::string& objectName, ParseState* state) {
  std::string head = line.substr(0, line.find('{'));
  trim(&head);
  std::string words = head;
  const std::string type = popWord(&words, "");
  const Block enclosing = state->current;
  state->current = blocks.open(enclosing, head);
  openFrame(type == "Frame", popWord(&words, ""), state);
  if (isType(type, "FrameTransformMatrix")) return readFrameMatrix(stream, *state);
  if (state->meshBlock == zm_BlockOutline::none && isType(type, "Mesh") &&
      isTargetMesh(objectName, *state)) {
    state->meshBlock = state->current;
    state->meshFrame = state->frameAbove(1);
    state->inMesh = true;
    return meshData.readMesh(enclosing != zm_BlockOutline::root, stream);
  }
  if (!state->inMesh) return readSkinBlock(type, stream, state);
  if (isType(type, "MeshTextureCoords")) return meshData.readTexCoords(stream);
  if (isType(type, "MeshMaterialList")) return meshData.readMaterialList(stream);
  if (isType(type, "SkinWeights")) {
    state->skinWeightsSeen = true;
    return !skin || skin->readSkinWeights(stream);
  }
  return true;
}

// Notes whether the block just opened is a frame, and makes the skin
// target's frame for one, inside the frame of the block around it when that
// is a frame.
void zm_D3DXParser::openFrame(bool isFrame, const std::string& name, ParseState* state) {
  if (!skin || !isFrame) {
    state->framePath.push_back(false);
    return;
  }
  zm_D3DXFrame* frame = skin->addFrame(name, state->frameAbove(0));
  state->framePath.push_back(true);
  state->openFrames.push_back(frame);
}

// Animation sets, their animations and their keys, outside the mesh.
bool zm_D3DXParser::readSkinBlock(const std::string& type, std::FILE* stream, ParseState* state) {
  if (isType(type, "AnimationSet")) {
    state->inAnimationSet = true;
    state->animationSetBlock = state->current;
    return true;
  }
  if (!state->inAnimationSet || !skin) return true;
  if (isType(type, "Animation")) {
    skin->addAnimation();
    return true;
  }
  if (isType(type, "AnimationKey")) return skin->readAnimationKey(stream);
  return true;
}

// One block closes per "}"; more closing braces than open blocks fail.
bool zm_D3DXParser::closeBlocks(std::string line, ParseState* state) {
  for (std::size_t brace = line.find('}'); brace != std::string::npos;
       brace = line.find('}', brace + 1)) {
    if (state->current == zm_BlockOutline::root) return false;
    if (state->current == state->meshBlock) {
      state->inMesh = false;
    } else if (state->current == state->animationSetBlock) {
      state->inAnimationSet = false;
    }
    if (state->frameAbove(0)) state->openFrames.pop_back();
    state->framePath.pop_back();
    state->current = blocks.parent(state->current);
  }
  return true;
}

// Letters compared in either case, without a copy of either word: a test
// made for every block should not allocate for the longer type names.
bool zm_D3DXParser::isType(const std::string& have, const char* want) {
  auto lower = [](char c) {
    return static_cast<unsigned char>(c - 'A') < 26 ? static_cast<char>(c + ('a' - 'A')) : c;
  };
  std::size_t i = 0;
  for (; want[i] != '\0'; ++i) {
    if (i == have.size() || lower(have[i]) != lower(want[i])) return false;
  }
  return i == have.size();
}

// The name of the mesh block (the current one) or of any block around it
// selects the mesh.
bool zm_D3DXParser::isTargetMesh(const std::string& objectName, const ParseState& state) const {
  if (objectName.empty()) return true;
  for (Block at = state.current; at != zm_BlockOutline::root; at = blocks.parent(at)) {
    if (nameOf(blocks.head(at)) == objectName) return true;
  }
  return false;
}

// The file writes the matrix row by row with the translation in its last
// row; the kernel moves column vectors, so the file's rows become columns.
// The transform belongs to the block around the matrix block (the current
// one), which must not be the root; only a frame keeps it.
bool zm_D3DXParser::readFrameMatrix(std::FILE* stream, const ParseState& state) {
  const Block enclosing = blocks.parent(state.current);
  if (enclosing == zm_BlockOutline::root) return false;
  zm_Matrix matrix;
  TokenLine line;
  for (int k = 0; k < 16; ++k) {
    double value = 0.0;
    if (!nextNumber(stream, ";,", &line, &value)) return false;
    matrix[k % 4][k / 4] = value;
  }
  if (zm_D3DXFrame* frame = state.frameAbove(1)) frame->setTransform(matrix);
  return true;
}

// A mesh with a corner outside its positions fails before the target is
// touched, and so does one whose frames would pose a vertex where a float
// cannot hold it (a frame matrix of 1e300): the face set takes the rest pose
// at once, and an infinite position has no normal and no file to go to.
bool zm_D3DXParser::finish(int materialFilter, bool buildFlag) {
  if (!meshData.convert(materialFilter)) return false;
  if (skin) {
    skin->bindMesh(meshData);
    if (!skin->poseFitsFloats(zm_D3DXSkinData::restTime, meshData.getPositions())) {
      // The words a face set's build gives for a position beyond a float.
      zm_ReportError("zm_D3DXParser", "readFile", 2, "Vertex Position Range Error.");
      return false;
    }
  }
  zm_ParserData* target = getTarget();
  if (target && !meshData.handOver(target, buildFlag)) return false;
  // Only into the set just built: the target may have been changed since.
  if (textureTarget && textureTarget->getIFS() == target) meshData.handTexCoords(textureTarget);
  return true;
}
