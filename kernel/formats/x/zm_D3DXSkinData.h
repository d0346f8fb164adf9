#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/zm_FVector.h"
#include "kernel/formats/x/zm_D3DXAnimation.h"
#include "kernel/formats/x/zm_D3DXFrame.h"
#include "kernel/formats/x/zm_D3DXInfluence.h"
#include "kernel/formats/x/zm_D3DXNameStore.h"
#include "kernel/formats/x/zm_D3DXWeightSet.h"
#include "kernel/formats/zm_FileParserBase.h"

class zm_D3DXMeshData;

// The skeleton and motion of a .x mesh: one frame per "Frame" block, the
// bone weights of the "SkinWeights" blocks, the key frames of the
// "Animation" blocks, and per converted vertex the frames that move it.
// The .x reader fills a fresh one while it reads; the face set poses it at a
// time and places each vertex by linear blend skinning.
//
// Every value list grows only as values are read, so a count in a file
// sizes nothing.
class zm_D3DXSkinData : public zm_FileParserBase {
 public:
  zm_D3DXSkinData() = default;
  zm_D3DXSkinData(const zm_D3DXSkinData&) = delete;
  zm_D3DXSkinData& operator=(const zm_D3DXSkinData&) = delete;

  // A frame for a "Frame" block, made as the block opens, inside the frame
  // of the block around it (null when that is no frame).
  zm_D3DXFrame* addFrame(const std::string& name, const zm_D3DXFrame* parent);

  // Block readers, each taking its block's values from the stream.
  bool readSkinWeights(std::FILE* stream);
  void addAnimation();
  // A line "{ Name }" inside an animation names the frame it moves. False
  // for an empty name or without an animation.
  bool setAnimationFrame(const std::string& line);
  bool readAnimationKey(std::FILE* stream);

  // Gives every frame, parents first, its weight set and animation by name
  // and puts it in its rest pose.
  void buildFrames();
  // Binds the first vertexCount raw vertices with weight 1 to the frame (a
  // mesh's enclosing frame; null binds nothing).
  void makeDefaultWeights(zm_D3DXFrame* frame, int vertexCount);
  // The influences of the mesh's converted vertices.
  void bindMesh(const zm_D3DXMeshData& mesh);

  // Poses every frame at time t, parents first.
  void setTime(double t);
  // The position of converted vertex i at the current pose: the weighted sum
  // of its frames' final matrices applied to the base position. A vertex
  // that no frame moves keeps the base position.
  zm_FVector skinVertex(int i, const zm_FVector& base) const;
  // The time at which a face set takes the pose of a mesh just read: before
  // every key, so each frame stands at rest.
  static constexpr double restTime = -1.0;
  // Whether posing the converted positions at time t (setTime, which it
  // calls) leaves every vertex where a float holds it (zm_FitsFloat).
  bool poseFitsFloats(double t, const std::vector<zm_Vector>& positions);

  bool hasInfluences() const;
  int getFrameCount() const { return static_cast<int>(frames.size()); }
  const zm_D3DXFrame* getFrame(int i) const;
  const zm_D3DXFrame* findFrame(const std::string& name) const;
  int getWeightSetCount() const { return static_cast<int>(weightSets.size()); }
  const zm_D3DXWeightSet* getWeightSet(int i) const;
  int getAnimationCount() const { return static_cast<int>(animations.size()); }
  const zm_D3DXAnimation* getAnimation(int i) const;
  const std::vector<std::vector<zm_D3DXInfluence>>& getInfluences() const { return influences; }

 private:
  bool readCount(std::FILE* stream, TokenLine* line, int* value);
  bool readKey(std::FILE* stream, TokenLine* line, int type, zm_D3DXAnimation* animation);
  // skinVertex before its rounding to floats.
  zm_Vector skinPoint(int i, const zm_FVector& base) const;

  std::vector<std::unique_ptr<zm_D3DXWeightSet>> weightSets;
  zm_D3DXNameStore frameNames;
  // By value, in file order: a deque never moves them, so influences and
  // children keep pointing at them.
  std::deque<zm_D3DXFrame> frames;
  std::vector<std::unique_ptr<zm_D3DXAnimation>> animations;
  std::vector<std::vector<zm_D3DXInfluence>> influences;
};
