// The three kinds of line the Metasequoia reader takes apart: vertex lines,
// face lines and material lines. Each either fits its grammar completely or
// is refused, so that a damaged document fails instead of loading a
// different model.
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "kernel/formats/mqo/zm_MQOParser.h"

namespace {

using Tokens = std::vector<std::string>;

// Quoted text (names, texture files) is no part of a line's grammar: it is
// blanked out, so that a name holding "col(" or a bracket is never read as a
// key. A quote left open runs to the end of the line.
std::string withoutQuotedText(const std::string& line) {
  std::string text = line;
  bool quoted = false;
  for (char& c : text) {
    if (c == '"') {
      quoted = !quoted;
      c = ' ';
    } else if (quoted) {
      c = ' ';
    }
  }
  return text;
}

// Every token of the line; each bracket is a token of its own.
Tokens tokensOf(const std::string& line) {
  const std::string text = withoutQuotedText(line);
  Tokens tokens;
  std::size_t at = 0;
  for (std::string token = zm_FileParserBase::popWord(text, &at, "()[]{}"); !token.empty();
       token = zm_FileParserBase::popWord(text, &at, "()[]{}")) {
    tokens.push_back(std::move(token));
  }
  return tokens;
}

bool readInt(const std::string& token, int* value) {
  return zm_FileParserBase::isIntList(token) &&
         zm_FileParserBase::parseInt(token, value) == ZM_NUMBER_OK;
}

bool readDouble(const std::string& token, double* value) {
  return zm_FileParserBase::isNumberList(token) &&
         zm_FileParserBase::parseDouble(token, value) == ZM_NUMBER_OK;
}

// A keyword's group: the tokens between the "(" right after the keyword at
// *at and its ")". *at moves past the group. False when the keyword is not
// followed by "(" or the group is not closed; *hasGroup tells the two apart.
bool takeGroup(const Tokens& tokens, std::size_t* at, Tokens* values, bool* hasGroup) {
  values->clear();
  *hasGroup = *at + 1 < tokens.size() && tokens[*at + 1] == "(";
  if (!*hasGroup) {
    ++*at;
    return false;
  }
  for (std::size_t i = *at + 2; i < tokens.size(); ++i) {
    if (tokens[i] == ")") {
      *at = i + 1;
      return true;
    }
    values->push_back(tokens[i]);
  }
  return false;
}

bool readIndices(const Tokens& values, std::size_t corners, std::vector<int>* indices) {
  if (values.size() != corners) return false;
  for (const std::string& value : values) {
    int index = 0;
    // Stored 1-based; an index that could not be counted up is refused here.
    if (!readInt(value, &index) || index < 0 || index == INT_MAX) return false;
    indices->push_back(index + 1);
  }
  return true;
}

// The document counts v from the top of the image; the kernel from the
// bottom.
bool readCoords(const Tokens& values, std::size_t corners, std::vector<zm_UVCoord>* coords) {
  if (values.size() != 2 * corners) return false;
  for (std::size_t i = 0; i < values.size(); i += 2) {
    double u = 0.0;
    double v = 0.0;
    if (!readDouble(values[i], &u) || !readDouble(values[i + 1], &v)) return false;
    coords->emplace_back(u, 1.0 - v);
  }
  return true;
}

// The values of one material key: exactly count numbers.
bool readNumbers(const Tokens& values, std::size_t count, double* numbers) {
  if (values.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!readDouble(values[i], &numbers[i])) return false;
  }
  return true;
}

}  // namespace

// Exactly three numbers.
bool zm_MQOParser::parseVertexLine(const std::string& line, zm_Vector* vertex) {
  std::size_t at = 0;
  double xyz[3] = {0.0, 0.0, 0.0};
  for (double& value : xyz) {
    if (!readDouble(popWord(line, &at, ""), &value)) return false;
  }
  if (!popWord(line, &at, "").empty()) return false;
  *vertex = zm_Vector(xyz[0], xyz[1], xyz[2]);
  return true;
}

// The corner count, then groups in any order: V (the corners' 0-based
// vertices), M (the material) and UV (two numbers per corner). Each of the
// three may appear once; V must. Other groups and words are passed over.
bool zm_MQOParser::parseFaceLine(const std::string& line, FaceLine* face) {
  const Tokens tokens = tokensOf(line);
  int corners = 0;
  if (tokens.empty() || !readInt(tokens[0], &corners) || corners < 3 || corners > 4) return false;
  *face = FaceLine();
  bool seenV = false, seenM = false, seenUV = false;
  Tokens values;
  for (std::size_t at = 1; at < tokens.size();) {
    const std::string& key = tokens[at];
    bool hasGroup = false;
    if (!takeGroup(tokens, &at, &values, &hasGroup)) {
      if (hasGroup) return false;  // a group left open
      continue;
    }
    if (key == "V") {
      if (seenV || !readIndices(values, corners, &face->indices)) return false;
      seenV = true;
    } else if (key == "M") {
      if (seenM || values.size() != 1 || !readInt(values[0], &face->material)) return false;
      seenM = true;
    } else if (key == "UV") {
      if (seenUV || !readCoords(values, corners, &face->coords)) return false;
      seenUV = true;
    }
  }
  return seenV;
}

// Keys col (r g b a), dif, amb, emi, spc and power, each with its group;
// other words and groups (the name, shader, texture files) are passed over.
// The colour is weighted by each factor; setters refuse (and report) values
// outside their range and keep their default.
bool zm_MQOParser::parseMaterialLine(const std::string& line, zm_Material* material) {
  const Tokens tokens = tokensOf(line);
  double color[4] = {0.2, 0.2, 0.2, 1.0};
  double dif = 0.0, amb = 0.0, emi = 0.0, spc = 0.0, power = 0.0;
  const struct {
    const char* key;
    std::size_t count;
    double* values;
  } keys[] = {{"col", 4, color}, {"dif", 1, &dif},   {"amb", 1, &amb},
              {"emi", 1, &emi},  {"spc", 1, &spc}, {"power", 1, &power}};
  Tokens values;
  for (std::size_t at = 0; at < tokens.size();) {
    const std::string& key = tokens[at];
    bool hasGroup = false;
    const bool grouped = takeGroup(tokens, &at, &values, &hasGroup);
    if (hasGroup && !grouped) return false;
    for (const auto& known : keys) {
      if (key != known.key) continue;
      if (!grouped || !readNumbers(values, known.count, known.values)) return false;
    }
  }
  zm_Material result;
  result.init();
  result.setAlpha(color[3]);
  result.setAmbient(color[0] * amb, color[1] * amb, color[2] * amb);
  result.setDiffuse(color[0] * dif, color[1] * dif, color[2] * dif);
  result.setEmission(color[0] * emi, color[1] * emi, color[2] * emi);
  result.setSpecular(color[0] * spc, color[1] * spc, color[2] * spc);
  result.setShininess(power);
  *material = result;
  return true;
}
