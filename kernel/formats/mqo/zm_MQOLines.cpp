// The three kinds of line the Metasequoia reader takes apart: vertex lines,
// face lines and material lines. Each either fits its grammar completely or
// is refused, so that a damaged document fails instead of loading a
// different model.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "kernel/formats/mqo/zm_MQOParser.h"

namespace {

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

// The tokens of a line one at a time, each bracket a token of its own. They
// are taken as they are needed, so that a line of half a million numbers
// costs one pass and keeps none it does not use.
class Tokens {
 public:
  explicit Tokens(const std::string& line) : text_(withoutQuotedText(line)) { advance(); }
  bool atEnd() const { return current_.empty(); }
  const std::string& peek() const { return current_; }
  std::string take() {
    std::string token = std::move(current_);
    advance();
    return token;
  }

 private:
  void advance() { current_ = zm_FileParserBase::popWord(text_, &at_, "()[]{}"); }

  std::string text_;
  std::size_t at_ = 0;
  std::string current_;
};

using Values = std::vector<std::string>;

// What follows a key: no group (the next token is no "("; nothing is taken),
// a group closed by ")", a group the line leaves open, or one with more
// values than the key takes - which fails the line however it goes on.
enum class Group { none, closed, open, tooLong };

// Takes the key's group, keeping its values in *values up to `most` of them;
// a null values passes the group over, however long.
Group takeGroup(Tokens* tokens, std::size_t most, Values* values) {
  if (tokens->peek() != "(") return Group::none;
  tokens->take();
  if (values) values->clear();
  while (!tokens->atEnd()) {
    std::string token = tokens->take();
    if (token == ")") return Group::closed;
    if (!values) continue;
    if (values->size() == most) return Group::tooLong;
    values->push_back(std::move(token));
  }
  return Group::open;
}

bool readInt(const std::string& token, int* value) {
  return zm_FileParserBase::isIntList(token) &&
         zm_FileParserBase::parseInt(token, value) == ZM_NUMBER_OK;
}

bool readDouble(const std::string& token, double* value) {
  return zm_FileParserBase::parseNumberWord(token, value) == ZM_NUMBER_OK;
}

bool readIndices(const Values& values, std::size_t corners, std::vector<int>* indices) {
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
bool readCoords(const Values& values, std::size_t corners, std::vector<zm_UVCoord>* coords) {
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
bool readNumbers(const Values& values, std::size_t count, double* numbers) {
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
  Tokens tokens(line);
  int corners = 0;
  if (tokens.atEnd() || !readInt(tokens.take(), &corners) || corners < 3 || corners > 4) {
    return false;
  }
  const auto count = static_cast<std::size_t>(corners);
  *face = FaceLine();
  bool seenV = false, seenM = false, seenUV = false;
  Values values;
  while (!tokens.atEnd()) {
    const std::string key = tokens.take();
    const bool known = key == "V" || key == "M" || key == "UV";
    const std::size_t most = key == "V" ? count : key == "M" ? 1 : 2 * count;
    const Group group = takeGroup(&tokens, most, known ? &values : nullptr);
    if (group == Group::none) continue;
    if (group != Group::closed) return false;
    if (key == "V") {
      if (seenV || !readIndices(values, count, &face->indices)) return false;
      seenV = true;
    } else if (key == "M") {
      if (seenM || values.size() != 1 || !readInt(values[0], &face->material)) return false;
      seenM = true;
    } else if (key == "UV") {
      if (seenUV || !readCoords(values, count, &face->coords)) return false;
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
  Tokens tokens(line);
  double color[4] = {0.2, 0.2, 0.2, 1.0};
  double dif = 0.0, amb = 0.0, emi = 0.0, spc = 0.0, power = 0.0;
  const struct Key {
    const char* key;
    std::size_t count;
    double* values;
  } keys[] = {{"col", 4, color}, {"dif", 1, &dif},   {"amb", 1, &amb},
              {"emi", 1, &emi},  {"spc", 1, &spc}, {"power", 1, &power}};
  Values values;
  while (!tokens.atEnd()) {
    const std::string name = tokens.take();
    const Key* key = std::find_if(std::begin(keys), std::end(keys),
                                  [&](const Key& k) { return name == k.key; });
    const bool known = key != std::end(keys);
    const Group group = takeGroup(&tokens, known ? key->count : 0, known ? &values : nullptr);
    if (group == Group::open || group == Group::tooLong) return false;
    if (known && (group != Group::closed || !readNumbers(values, key->count, key->values))) {
      return false;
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
