/*
 * Pins down how zm_Attribute stores values in six maps, one for each pairing of int or string key
 * with int, double or string value. The maps sit in a table that a holder makes at its first set
 * call, even a refused one, and reads never make it. Setters return true only for an overwrite,
 * with an optional result that tells added, replaced and refused apart. The later tests cover slot
 * reuse after removal, clearing, and copies that share nothing.
 */
#include "kernel/core/zm_Attribute.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"

namespace {

// Whether any of the six maps holds a live entry under int key k or string key s.
bool hasAny(const zm_Attribute& a, int k, const std::string& s) {
  return a.hasAttrII(k) || a.hasAttrID(k) || a.hasAttrIS(k) || a.hasAttrSI(s) ||
         a.hasAttrSD(s) || a.hasAttrSS(s);
}

TEST(Attribute, FreshHolderAnswersAbsentWithoutMakingATable) {
  zm_Attribute a;
  EXPECT_EQ(a.getAttrII(5), 0);
  EXPECT_EQ(a.getAttrID(5), 0.0);
  EXPECT_EQ(a.getAttrIS(5), "");
  EXPECT_EQ(a.getAttrSI("k"), 0);
  EXPECT_EQ(a.getAttrSD("k"), 0.0);
  EXPECT_EQ(a.getAttrSS("k"), "");
  EXPECT_FALSE(hasAny(a, 5, "k"));
  // The first removal returns false, so the || goes on to run the second as well.
  EXPECT_FALSE(a.removeAttrII(5) || a.removeAttrSS("k"));
  // Checked after the reads and removals above, so it proves that none of them made a table.
  EXPECT_FALSE(a.hasAttributes());
  static_assert(sizeof(zm_Attribute) == sizeof(void*), "a holder without values is one pointer");
}

TEST(Attribute, SettersTellNewEntriesFromOverwrites) {
  zm_Attribute a;
  // Starts at a value that the next call must not leave, so a setter that never writes the result
  // fails the test.
  zm_AttributeSetResult result = ZM_ATTR_REFUSED;
  EXPECT_FALSE(a.setAttrII(3, 7, &result));
  EXPECT_EQ(result, ZM_ATTR_ADDED);
  EXPECT_TRUE(a.setAttrII(3, 9, &result));
  EXPECT_EQ(result, ZM_ATTR_REPLACED);
  EXPECT_EQ(a.getAttrII(3), 9);

  EXPECT_FALSE(a.setAttrSS("name", "cube"));
  EXPECT_TRUE(a.setAttrSS("name", "box"));
  EXPECT_EQ(a.getAttrSS("name"), "box");
  EXPECT_FALSE(a.setAttrSD("scale", 0.5));
  EXPECT_EQ(a.getAttrSD("scale"), 0.5);
  // Key 0 is the lowest valid int key; the refusal test below starts at -1.
  EXPECT_FALSE(a.setAttrIS(0, "zero"));
  EXPECT_EQ(a.getAttrIS(0), "zero");
}

TEST(Attribute, InvalidKeysAreRefusedWithAReport) {
  const struct {
    const char* method;
    std::function<bool(zm_Attribute&, zm_AttributeSetResult*)> set;
  } cases[] = {
      {"setAttrII", [](zm_Attribute& a, zm_AttributeSetResult* r) { return a.setAttrII(-1, 1, r); }},
      {"setAttrID", [](zm_Attribute& a, zm_AttributeSetResult* r) { return a.setAttrID(-7, 1, r); }},
      {"setAttrIS", [](zm_Attribute& a, zm_AttributeSetResult* r) { return a.setAttrIS(-1, "v", r); }},
      {"setAttrSI", [](zm_Attribute& a, zm_AttributeSetResult* r) { return a.setAttrSI("", 1, r); }},
      {"setAttrSD", [](zm_Attribute& a, zm_AttributeSetResult* r) { return a.setAttrSD("", 1, r); }},
      {"setAttrSS", [](zm_Attribute& a, zm_AttributeSetResult* r) { return a.setAttrSS("", "v", r); }},
  };
  // Each case gets its own capture and holder, so the report list must hold exactly one entry,
  // with ErrorCode 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    zm_ReportCapture reports;
    zm_Attribute a;
    zm_AttributeSetResult result = ZM_ATTR_ADDED;
    // False alone does not mean refused, since a new entry returns it too; only the result
    // separates the two.
    EXPECT_FALSE(c.set(a, &result));
    EXPECT_EQ(result, ZM_ATTR_REFUSED);
    EXPECT_TRUE(a.hasAttributes());  // the table is made before the key is tested
    // Both refused int keys, -1 and -7, are looked up along with the empty string, in case a
    // setter stored the value despite its report.
    EXPECT_FALSE(hasAny(a, -1, ""));
    EXPECT_FALSE(hasAny(a, -7, ""));
    EXPECT_EQ(reports.texts(),
              std::vector<std::string>{"zm_Attribute::" + std::string(c.method) +
                                       " -- ErrorCode 1\nKey Value Error."});
  }
}

TEST(Attribute, RemovedSlotsAreReusedAndTombstonesNeverFound) {
  zm_Attribute a;
  a.setAttrII(1, 10);
  a.setAttrII(2, 20);
  a.setAttrII(3, 30);
  EXPECT_TRUE(a.removeAttrII(2));
  EXPECT_FALSE(a.removeAttrII(2));
  EXPECT_FALSE(a.hasAttrII(2));
  EXPECT_EQ(a.getAttrII(2), 0);
  // A removed slot is still in the map, so looking up the invalid key -1 must not land on it.
  EXPECT_FALSE(a.hasAttrII(-1));
  EXPECT_EQ(a.getAttrII(-1), 0);
  EXPECT_FALSE(a.removeAttrII(-1));

  // Key 8 takes the slot that key 2 left: the count stays at 3 instead of growing to 4, and the
  // neighbours 1 and 3 keep their values. False marks a new entry, not an overwrite of the old
  // one.
  EXPECT_FALSE(a.setAttrII(8, 80));
  EXPECT_EQ(a.getAttributeTable()->ii.slotCount(), 3u);
  EXPECT_EQ(a.getAttrII(8), 80);
  EXPECT_EQ(a.getAttrII(1), 10);
  EXPECT_EQ(a.getAttrII(3), 30);
}

TEST(Attribute, EmptyStringTombstonesAreNeverFound) {
  zm_Attribute a;
  a.setAttrSI("a", 1);
  a.setAttrSD("a", 1.5);
  a.setAttrSS("a", "x");
  // Each removal has to succeed for the && to reach the next, so all three string maps hold a
  // removed slot from here on.
  EXPECT_TRUE(a.removeAttrSI("a") && a.removeAttrSD("a") && a.removeAttrSS("a"));
  EXPECT_FALSE(hasAny(a, -1, "a"));
  // The empty string is the string maps' invalid key, and like -1 it must not match a removed
  // slot.
  EXPECT_FALSE(hasAny(a, -1, ""));
  EXPECT_EQ(a.getAttrSD(""), 0.0);
  EXPECT_EQ(a.getAttrSS(""), "");
  EXPECT_FALSE(a.removeAttrSS(""));
  a.setAttrSS("b", "y");
  // One slot before the removal and one after the new key: "b" went into the slot of "a".
  EXPECT_EQ(a.getAttributeTable()->ss.slotCount(), 1u);
  EXPECT_EQ(a.getAttrSS("b"), "y");
}

TEST(Attribute, MapsOfOneKeyKindAreIndependent) {
  zm_Attribute a;
  EXPECT_FALSE(a.setAttrID(4, 2.5));
  EXPECT_FALSE(a.setAttrII(4, 7));
  EXPECT_FALSE(a.setAttrIS(4, "four"));
  // Key 4 is live in three int-keyed maps at this point; removing it from one must leave the other
  // two alone.
  EXPECT_TRUE(a.removeAttrII(4));
  EXPECT_EQ(a.getAttrID(4), 2.5);
  EXPECT_EQ(a.getAttrIS(4), "four");
  // The int 4 and the string "4" are different keys, with no conversion between them.
  EXPECT_FALSE(a.hasAttrSI("4"));
}

TEST(Attribute, ClearKeepsTheTableButEmptiesEveryMap) {
  zm_Attribute a;
  a.setAttrII(1, 1);
  a.setAttrSS("s", "t");
  a.clearAttributes();
  // hasAttributes tells whether there is a table, not whether it holds entries.
  EXPECT_TRUE(a.hasAttributes());
  EXPECT_FALSE(hasAny(a, 1, "s"));
  // Clearing does away with the map itself, whereas a removal keeps its slots for reuse.
  EXPECT_FALSE(a.getAttributeTable()->ii.exists());
  zm_AttributeSetResult result = ZM_ATTR_REFUSED;
  EXPECT_FALSE(a.setAttrII(1, 5, &result));
  // Added, not replaced: nothing of the earlier key 1 survived the clear.
  EXPECT_EQ(result, ZM_ATTR_ADDED);
  EXPECT_EQ(a.getAttrII(1), 5);
}

TEST(Attribute, CopiesOwnTheirOwnTable) {
  zm_Attribute original;
  original.setAttrSS("name", "a");
  zm_Attribute copy = original;
  copy.setAttrSS("name", "b");
  zm_Attribute assigned;
  assigned.setAttrII(1, 1);
  assigned = original;
  // Clearing the source after both copies were made would empty them too if they shared its table.
  original.clearAttributes();
  EXPECT_EQ(copy.getAttrSS("name"), "b");
  EXPECT_EQ(assigned.getAttrSS("name"), "a");
  // Assignment replaces the whole content instead of merging, so the earlier key 1 is gone.
  EXPECT_FALSE(assigned.hasAttrII(1));
  zm_Attribute empty;
  // Assigning a holder that has no table drops the target's table, unlike clearAttributes, which
  // keeps it.
  assigned = empty;
  EXPECT_FALSE(assigned.hasAttributes());
}

}  // namespace
