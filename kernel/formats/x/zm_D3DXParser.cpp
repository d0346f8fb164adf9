#include "kernel/formats/x/zm_D3DXParser.h"

#include <new>

#include "kernel/core/zm_Tree.h"
#include "kernel/core/zm_TreeNode.h"
#include "kernel/formats/x/zm_D3DXNodeRecord.h"
#include "kernel/formats/x/zm_D3DXSkinData.h"
#include "kernel/formats/zm_ReaderSupport.h"
#include "kernel/shapes/zm_IFSTexture.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "kernel/shapes/zm_ParserData.h"

namespace {

const char* const rootName = "_D3DXParser_root";

const zm_D3DXNodeRecord* recordOf(const zm_TreeNode* node) {
  return node ? static_cast<const zm_D3DXNodeRecord*>(node->getData()) : nullptr;
}

bool holds(const std::string& line, char c) { return line.find(c) != std::string::npos; }

}  // namespace

// Where parse stands in the file.
struct zm_D3DXParser::ParseState {
  zm_TreeNode* current = nullptr;
  zm_TreeNode* meshNode = nullptr;
  zm_TreeNode* animationSetNode = nullptr;
  bool inMesh = false;
  bool inAnimationSet = false;
  bool skinWeightsSeen = false;
};

zm_D3DXParser::zm_D3DXParser() : tree(std::make_unique<zm_Tree>("default")) {
  tree->clear(rootName);
}

zm_D3DXParser::~zm_D3DXParser() = default;

void zm_D3DXParser::setSkinTarget(zm_D3DXSkinData* skinData) {
  skin = skinData;
  if (skin) skin->setTree(tree.get());
}

void zm_D3DXParser::setTextureTarget(zm_IFSTexture* texture) {
  textureTarget = texture;
  if (!texture) return;
  setTarget(texture->getIFS());
  setSkinTarget(texture->getIFS()->getSkinData());
}

// Opened once (a FIFO gives its contents to one reader only), and a pipe is
// copied first, as for every other reader, so that an endless one is
// refused at the bound instead of filling the memory. When memory runs out
// all the same, the read fails with a report rather than ending the program.
bool zm_D3DXParser::readFile(std::string fileName, std::string objectName, int materialFilter,
                             bool buildFlag) {
  if (!getTarget()) return false;
  try {
    zm_StdioFile file(zm_OpenTextFile(fileName).release());
    if (!file || !checkHeader(file.get())) return false;
    return parse(std::move(file), objectName, materialFilter, buildFlag);
  } catch (const std::bad_alloc&) {
    zm_ReportOutOfMemory("zm_D3DXParser", fileName);
    return false;
  }
}

void zm_D3DXParser::Print() const {
  tree->Print();
  meshData.Print();
}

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
// block's reader passes over, leaving the block open in the tree) still
// counts as closed.
bool zm_D3DXParser::parse(zm_StdioFile file, const std::string& objectName, int materialFilter,
                          bool buildFlag) {
  meshData.clear();
  tree->clear(rootName);
  ParseState state;
  state.current = tree->getRoot();
  {
    zm_BraceCount braces({this, &meshData, skin});
    if (!parseLines(file.get(), objectName, &state) || !braces.allClosed()) return false;
  }
  file.reset();
  if (!state.meshNode) return false;
  if (skin) {
    skin->buildFrames();
    if (!state.skinWeightsSeen) {
      skin->makeDefaultWeights(state.meshNode->getParent(), meshData.getRawVertexCount());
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

// Makes the block's node and lets the block's reader take its lines; other
// blocks are only entered.
bool zm_D3DXParser::openBlock(std::FILE* stream, const std::string& line,
                              const std::string& objectName, ParseState* state) {
  zm_TreeNode* node = makeNode(state->current, line);
  state->current = node;
  if (isNodeType(node, "FrameTransformMatrix")) return readFrameMatrix(node, stream);
  if (!state->meshNode && isTargetMesh(node, objectName)) {
    state->meshNode = node;
    state->inMesh = true;
    return meshData.readMesh(node, stream);
  }
  if (!state->inMesh) return readSkinBlock(node, stream, state);
  if (isNodeType(node, "MeshTextureCoords")) return meshData.readTexCoords(stream);
  if (isNodeType(node, "MeshMaterialList")) return meshData.readMaterialList(stream);
  if (isNodeType(node, "SkinWeights")) {
    state->skinWeightsSeen = true;
    return !skin || skin->readSkinWeights(stream);
  }
  return true;
}

// Animation sets, their animations and their keys, outside the mesh.
bool zm_D3DXParser::readSkinBlock(const zm_TreeNode* node, std::FILE* stream, ParseState* state) {
  if (isNodeType(node, "AnimationSet")) {
    state->inAnimationSet = true;
    state->animationSetNode = state->current;
    return true;
  }
  if (!state->inAnimationSet || !skin) return true;
  if (isNodeType(node, "Animation")) {
    skin->addAnimation();
    return true;
  }
  if (isNodeType(node, "AnimationKey")) return skin->readAnimationKey(stream);
  return true;
}

// One block closes per "}"; more closing braces than open blocks fail.
bool zm_D3DXParser::closeBlocks(std::string line, ParseState* state) {
  for (std::size_t brace = line.find('}'); brace != std::string::npos;
       brace = line.find('}', brace + 1)) {
    if (state->current == state->meshNode) {
      state->inMesh = false;
    } else if (state->current == state->animationSetNode) {
      state->inAnimationSet = false;
    }
    state->current = state->current->getParent();
    if (!state->current) return false;
  }
  return true;
}

// The node is named by the whole text before the "{"; its record takes the
// first word as the block's type and the second as its name.
zm_TreeNode* zm_D3DXParser::makeNode(zm_TreeNode* parent, const std::string& line) {
  std::string head = line.substr(0, line.find('{'));
  trim(&head);
  zm_TreeNode* node = tree->addChild(parent, head);
  std::string words = head;
  std::string type = popWord(&words, "");
  std::string name = popWord(&words, "");
  node->setData(std::make_unique<zm_D3DXNodeRecord>(std::move(type), std::move(name)));
  return node;
}

bool zm_D3DXParser::isNodeType(const zm_TreeNode* node, const std::string& type) {
  const zm_D3DXNodeRecord* record = recordOf(node);
  if (!record) return false;
  std::string have = record->getType();
  std::string want = type;
  toLower(&have);
  toLower(&want);
  return have == want;
}

// The name of the mesh block or of any block around it selects the mesh.
bool zm_D3DXParser::isTargetMesh(const zm_TreeNode* node, const std::string& objectName) {
  if (!isNodeType(node, "Mesh")) return false;
  if (objectName.empty()) return true;
  for (const zm_TreeNode* at = node; at; at = at->getParent()) {
    const zm_D3DXNodeRecord* record = recordOf(at);
    if (record && record->getName() == objectName) return true;
  }
  return false;
}

// The file writes the matrix row by row with the translation in its last
// row; the kernel moves column vectors, so the file's rows become columns.
// The transform belongs to the block around the matrix block.
bool zm_D3DXParser::readFrameMatrix(const zm_TreeNode* node, std::FILE* stream) {
  zm_TreeNode* parent = node->getParent();
  auto* record = parent ? static_cast<zm_D3DXNodeRecord*>(parent->getData()) : nullptr;
  if (!record) return false;
  TokenLine line;
  for (int k = 0; k < 16; ++k) {
    double value = 0.0;
    if (!nextNumber(stream, ";,", &line, &value)) return false;
    record->setMatrixElement(k % 4, k / 4, value);
  }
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
    if (!skin->poseFitsFloats(zm_D3DXSkinData::restTime, meshData.getPositions())) return false;
  }
  zm_ParserData* target = getTarget();
  if (target && !meshData.handOver(target, buildFlag)) return false;
  // Only into the set just built: the target may have been changed since.
  if (textureTarget && textureTarget->getIFS() == target) meshData.handTexCoords(textureTarget);
  return true;
}
