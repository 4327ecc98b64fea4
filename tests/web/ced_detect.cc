// compact_enc_det, Chromium's detector of the encoding of unlabelled pages,
// as Chromium calls it, for the encoding measurement (encoding_measure.mjs):
// reads lines "LANGUAGE<TAB>FILE" on standard input and writes, for each,
// the name of the encoding it finds in the file given the reader's
// language, a line each.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "compact_enc_det/compact_enc_det.h"
#include "util/encodings/encodings.h"
#include "util/languages/languages.h"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) return 2;
    Language language = UNKNOWN_LANGUAGE;
    LanguageFromCode(line.substr(0, tab).c_str(), &language);
    std::ifstream file(line.substr(tab + 1), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (!file.eof() && file.fail()) return 1;
    int consumed = 0;
    bool reliable = false;
    const Encoding found = CompactEncDet::DetectEncoding(
        text.data(), static_cast<int>(text.size()), nullptr, nullptr, nullptr, UNKNOWN_ENCODING,
        language, CompactEncDet::WEB_CORPUS, false, &consumed, &reliable);
    std::cout << MimeEncodingName(found) << '\n';
  }
  return std::cout.flush() ? 0 : 1;
}
