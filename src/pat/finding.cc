/*
 * Turns a parser finding into a line of English and gives its kind name and mend text. A Finding
 * holds a column and a variant of fact structs, one per kind. describe dispatches on the variant
 * to the matching Words overload, which builds the sentence from the facts and, for some kinds,
 * the column. kind_name and mend read the kName and kMend constants that each fact struct carries.
 * shown_text trims a line to kShownTextSize bytes before it is quoted.
 */
#include "pat/finding.h"

#include <string>

#include "counted.h"
#include "pat/pat_reader.h"

namespace {

using namespace findings;

// Zero is written out as "no more lines" instead of being passed to counted, so GroupClosedByEnd
// can say a group took no further lines.
std::string more_lines(std::uint64_t count) {
  if (count == 0) return "no more lines";
  return counted(count, "more line", "more lines");
}

// Only adds a double quote at each end; quotes inside the text are left as they are.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

const char* what_follows(bool only_white_space) {
  return only_white_space ? "white space" : "text";
}

std::string entry_opened(const SkipCodeInEntry& facts) {
  return std::string(facts.in_group ? "group" : "pair") + " opened on line " +
         std::to_string(facts.opener_line);
}

// The words of each kind; `column` is the finding's.
struct Words {
  // Only the kinds that point at a place in the line read this: ZeroByte, LoneCr, EndMark,
  // TabInText, OtherEncoding and LineStartInText. The other overloads ignore it.
  std::uint64_t column;

  std::string operator()(const ZeroByte&) const {
    return "zero byte at column " + std::to_string(column) + ": the rest of the line was not read";
  }
  // The tail appears only when more is above zero; more = 2 adds ", nor do the 2 more in it".
  std::string operator()(const LoneCr& f) const {
    return "CR without LF at column " + std::to_string(column) +
           ": a CR alone does not end a line" +
           (f.more > 0 ? ", nor do the " + std::to_string(f.more) + " more in it" : "");
  }
  // The verb follows the byte count: bytes_unread = 1 gives "was" and any other count gives
  // "were". The line count in parentheses appears only when lines_unread is above zero.
  std::string operator()(const EndMark& f) const {
    return "0x1A byte at column " + std::to_string(column) + " ends the list: the " +
           counted(f.bytes_unread, "byte", "bytes") + " after it " +
           (f.bytes_unread == 1 ? "was" : "were") + " not read" +
           (f.lines_unread > 0 ? " (" + counted(f.lines_unread, "more line", "more lines") + ")"
                               : "");
  }
  std::string operator()(const CodeOnly&) const {
    return "cheat has no name of its own: the line holds only a code, and the cheat takes the "
           "name before it";
  }
  std::string operator()(const MarkerOnly& f) const {
    return "cheat has no name of its own: nothing follows the marker " + quoted(f.marker) +
           ", and the cheat is named " + quoted(f.marker);
  }
  std::string operator()(const TreeMarkName& f) const {
    return "cheat is named " + quoted(f.name) + ", a tree mark";
  }
  std::string operator()(const WordMarker& f) const {
    return "the word " + quoted(f.word) +
           " was taken as the marker before the name: the line's name is " + quoted(f.name);
  }
  std::string operator()(const CodeAsMarker& f) const {
    return "the code " + quoted(f.code) +
           " was taken as the marker before the name and is lost: the line's name is " +
           quoted(f.name);
  }
  std::string operator()(const GluedMarker& f) const {
    return "the marker " + quoted(f.marker) + " is glued to the name, and " + quoted(f.token) +
           " was read as one word: the line's name is " + quoted(f.name);
  }
  std::string operator()(const MarkerInName& f) const {
    return "the line's name " + quoted(f.name) + " starts with a marker, as " + quoted(f.marker) +
           " before it was taken as the marker";
  }
  std::string operator()(const GluedOpener& f) const {
    // Only kPairOpener is worded as a pair; any other mark is worded as a group.
    const bool pair = f.mark == pat_marks::kPairOpener;
    return quoted(f.token) + " opens no " + (pair ? "pair" : "group") + ", as " + quoted(f.mark) +
           " is glued to text: the line is a single cheat named " + quoted(f.name);
  }
  std::string operator()(const MarkWithoutEntry& f) const {
    // Only kPairCloser is worded as a pair's second line; any other mark is worded as a group
    // line.
    const bool pair = f.mark == pat_marks::kPairCloser;
    return quoted(f.mark) + " marks " +
           (pair ? "a pair's second line, but no pair is open"
                 : "a line of a group, but no group is open") +
           ": the line is a single cheat named " + quoted(f.name);
  }
  std::string operator()(const OddCode& f) const {
    // outside_ascii chooses between the two reasons; the code is quoted whole.
    return "code " + quoted(f.code) + " has " +
           (f.outside_ascii ? "bytes outside ASCII" : "no letter or digit") +
           ", but is taken as a code";
  }
  std::string operator()(const SkipCodeMisspelt& f) const {
    return quoted(f.words) + " is not " + quoted(pat_marks::kSkipCode) +
           ", which alone marks a line without a cheat: the line is read as a cheat";
  }
  std::string operator()(const SkipCodeInEntry& f) const {
    return quoted(pat_marks::kSkipCode) + " is taken as a code of the " + entry_opened(f);
  }
  std::string operator()(const PairWithoutSlash& f) const {
    return "line has no " + quoted(pat_marks::kPairCloser) + " mark, but the pair opened on line " +
           std::to_string(f.opener_line) + " took its code all the same";
  }
  std::string operator()(const PairWithoutSecondLine&) const {
    return "pair opened here has no second line: the list ends first";
  }
  std::string operator()(const MarkWithMore& f) const {
    // Only kGroupCloser gets the group wording; any other mark is described as a branch mark that
    // fails to make the next line its branch line.
    const bool closer = f.mark == pat_marks::kGroupCloser;
    return quoted(f.mark) + " with " + what_follows(f.only_white_space) + " after it " +
           (closer ? "does not close the group: the group goes on"
                   : "is not a branch mark: the next line is not its branch line");
  }
  std::string operator()(const OpenerInGroup& f) const {
    // closer_line 0 means no closer line was found, so the end of the list is named as what closes
    // the group.
    return quoted(pat_marks::kGroupOpener) + " inside the group opened on line " +
           std::to_string(f.opener_line) + " opens no group: the line is one of the group's, and " +
           (f.closer_line != 0 ? "the " + quoted(pat_marks::kGroupCloser) + " on line " +
                                     std::to_string(f.closer_line) + " closes it"
                               : std::string("the end of the list closes it"));
  }
  std::string operator()(const UnmarkedGroupLine& f) const {
    return "line has none of the marks of the group opened on line " +
           std::to_string(f.opener_line) + ": its code is taken, and its text " + quoted(f.text) +
           " is not used";
  }
  std::string operator()(const CodeOnlyAfterBranch&) const {
    return "line holds only a code, and takes the " + quoted(pat_marks::kBranchMark) +
           " that the lines before it left: the next line is read as its branch line";
  }
  std::string operator()(const NamelessLine& f) const {
    // An empty marker means the mark itself was the last thing on the line.
    return quoted(f.mark) + " line gives the group no name: nothing follows " +
           (f.marker.empty() ? "the mark" : "its marker " + quoted(f.marker));
  }
  std::string operator()(const TabInText& f) const {
    return "TAB at column " + std::to_string(column) + " inside " + quoted(f.text) +
           ": a TAB does not end a line, and the text is read as one";
  }
  std::string operator()(const GroupClosedByEnd& f) const {
    // lines_taken 0 reads "it took the codes of no more lines" through more_lines.
    return "group opened here is closed by the end of the list, not by a " +
           quoted(pat_marks::kGroupCloser) + " line: it took the codes of " +
           more_lines(f.lines_taken);
  }
  std::string operator()(const OtherEncoding& f) const {
    return std::string("line is ") + (f.utf8 ? "UTF-8" : "not UTF-8") + " from column " +
           std::to_string(column) + ", unlike the list's other lines outside ASCII: its text, " +
           "in another encoding, shows garbled";
  }
  std::string operator()(const LineStartInText& f) const {
    return quoted(f.start) + " at column " + std::to_string(column) + " inside " + quoted(f.text) +
           " starts a line: the line end before it was lost, and the text is read as one";
  }
  std::string operator()(const UnlikeCode& f) const {
    // shortest_other 0 selects the small-letters wording; any other value gives the length of the
    // shortest other code for the length wording.
    if (f.shortest_other == 0) {
      return "code " + quoted(f.code) +
             " has small letters past \"f\", which none of the list's other codes has, but is "
             "taken as a code";
    }
    return "code " + quoted(f.code) + " is " + counted(f.code.size(), "byte", "bytes") +
           " long, where the list's other codes are " + std::to_string(f.shortest_other) +
           " bytes or longer, but is taken as a code";
  }
  std::string operator()(const SpaceAfterMarker& f) const {
    return "the marker " + quoted(f.marker) + " is followed by " +
           (f.ideographic ? "an ideographic space" : "a no-break space") +
           ", which is no white space to the reading, and " + quoted(f.token) +
           " was read as one word: the line's name is " + quoted(f.name);
  }
  std::string operator()(const MarkerOnCode& f) const {
    return "the marker " + quoted(f.marker) + " is glued to the code, and " + quoted(f.code) +
           " was read as the code";
  }
  std::string operator()(const RepeatedLine& f) const {
    std::string words = "line is line " + std::to_string(f.previous_line) + " again: ";
    // opener_line 0 means the repeated line stood outside any pair or group, so the cheat itself
    // is duplicated. Otherwise the open entry takes the code twice.
    if (f.opener_line == 0) return words + "the cheat file has the cheat twice";
    return words + "the " + (f.in_group ? "group" : "pair") + " opened on line " +
           std::to_string(f.opener_line) + " takes its code twice";
  }
};

}  // namespace

std::string_view shown_text(std::string_view line) {
  if (line.size() <= kShownTextSize) return line;
  // line.size() is above kShownTextSize here, so line[size] is the first byte dropped and can be
  // read safely.
  std::size_t size = kShownTextSize;
  // Back over the continuation bytes (10xxxxxx) of a character cut short:
  // at most three of them.
  for (int i = 0; i < 3 && (static_cast<unsigned char>(line[size]) & 0xC0) == 0x80; ++i) --size;
  // Example: N-1 ASCII bytes followed by the 3-byte E3 82 BD. line[N] is 0x82, a continuation
  // byte, so size drops to N-1. line[N-1] is the lead byte 0xE3, so the loop stops and the whole
  // character is dropped. Bytes that are not UTF-8 stop the backing after three steps.
  return line.substr(0, size);
}

std::string describe(const Finding& finding) {
  // Words carries the finding's column. std::visit calls the overload for whichever fact struct
  // the variant holds, so every kind needs an overload here or this does not compile.
  return std::visit(Words{finding.column}, finding.facts);
}

std::string_view kind_name(const Finding& finding) {
  // Each fact struct must declare kName. The view refers to that constant, not to the finding, so
  // it outlives the finding.
  return std::visit([](const auto& facts) { return facts.kName; }, finding.facts);
}

std::string_view mend(const Finding& finding) {
  // Same dispatch as kind_name, reading each fact struct's kMend constant instead.
  return std::visit([](const auto& facts) { return facts.kMend; }, finding.facts);
}
