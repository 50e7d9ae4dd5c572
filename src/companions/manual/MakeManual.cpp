// Builds the user's manual from its one source (manual.txt) into the man
// page, the text of the manual viewer and the usage that --help prints.
//
//   pw_make_manual SOURCE VERSION DATE MAN_PAGE VIEWER_CPP USAGE_CPP
//
// DATE (YYYY-MM-DD) is the release's, for the man page's title line.
//
// The source is UTF-8 in a few line rules:
//   # TITLE         a section          ## Title    a subsection
//   : term          a tagged item; its text follows on lines indented by two
//   - text          a bullet item; more of its text on lines indented by two
//       text        (four blanks) a line shown as it is
//   anything else   paragraph text; a blank line ends a paragraph or item
// Within text, `word` is a literal (bold in the man page, never hyphenated).

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/CodePage437.h"

namespace {

// The viewer's text column is 76 wide: 80 less the frame and a blank on
// either side.
constexpr std::size_t kViewerWidth = 76;
constexpr std::size_t kUsageWidth = 79;

enum class BlockKind { kSection, kSubsection, kParagraph, kItem, kBullet, kVerbatim };

struct Block {
  BlockKind kind;
  std::string term;                // kItem; the title of a section
  std::vector<std::string> lines;  // source lines, markup kept
  int line_number = 0;
};

struct SourceError : std::runtime_error {
  SourceError(int line, const std::string& what)
      : std::runtime_error("manual.txt:" + std::to_string(line) + ": " + what) {}
};

std::vector<Block> Parse(std::istream& in) {
  std::vector<Block> blocks;
  Block* open = nullptr;  // the paragraph, item or bullet that text joins
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\t') != std::string::npos) throw SourceError(number, "a tab; use blanks");
    const auto start = [&](BlockKind kind, std::string term) {
      blocks.push_back({kind, std::move(term), {}, number});
      return &blocks.back();
    };
    if (line.find_first_not_of(' ') == std::string::npos) {
      open = nullptr;
    } else if (line.starts_with("## ")) {
      start(BlockKind::kSubsection, line.substr(3));
      open = nullptr;
    } else if (line.starts_with("# ")) {
      start(BlockKind::kSection, line.substr(2));
      open = nullptr;
    } else if (line.starts_with(": ")) {
      open = start(BlockKind::kItem, line.substr(2));
    } else if (line.starts_with("- ")) {
      open = start(BlockKind::kBullet, {});
      open->lines.push_back(line.substr(2));
    } else if (line.starts_with("  ") && !line.starts_with("    ") && open != nullptr &&
               open->kind != BlockKind::kParagraph) {
      open->lines.push_back(line.substr(2));
    } else if (line.starts_with("    ")) {
      if (open == nullptr || open->kind != BlockKind::kVerbatim)
        open = start(BlockKind::kVerbatim, {});
      open->lines.push_back(line.substr(4));
    } else if (line.starts_with(" ")) {
      throw SourceError(number, "indented by neither two nor four blanks here");
    } else {
      if (open == nullptr || open->kind != BlockKind::kParagraph)
        open = start(BlockKind::kParagraph, {});
      open->lines.push_back(line);
    }
    if (blocks.empty() || blocks.front().kind != BlockKind::kSection) {
      throw SourceError(number, "the manual must begin with a section");
    }
  }
  return blocks;
}

// ---- the man page --------------------------------------------------------

// The characters beyond ASCII the page names, for their fallbacks.
using CodePoints = std::set<char32_t>;

// One line of text for troff: backslashes and minus signs escaped, other
// characters beyond ASCII named by their code point, `literals` in bold.
std::string Roff(std::string_view text, int line_number, CodePoints& used) {
  std::string out;
  bool bold = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '`') {
      // A literal is never hyphenated.
      out += bold ? "\\fR" : "\\fB\\%";
      bold = !bold;
      ++at;
    } else if (c == '\\') {
      out += "\\e";
      ++at;
    } else if (c == '-') {
      out += "\\-";
      ++at;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++at;
    } else {
      const auto decoded = pw::platform::NextUtf8(text.substr(at));
      if (!decoded || decoded->code == 0xFFFD)
        throw SourceError(line_number, "text that is not UTF-8");
      char name[16];
      std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(decoded->code));
      out += name;
      used.insert(decoded->code);
      at += decoded->length;
    }
  }
  if (bold) throw SourceError(line_number, "a ` without its closing `");
  // A line that starts with a control character would be taken for a request.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string ManPage(const std::vector<Block>& blocks, const std::string& version,
                    const std::string& date) {
  std::ostringstream out;
  CodePoints used;
  const auto roff = [&used](std::string_view text, int line_number) {
    return Roff(text, line_number, used);
  };
  BlockKind previous = BlockKind::kSection;
  for (const Block& block : blocks) {
    const auto text_lines = [&] {
      for (const std::string& line : block.lines) out << roff(line, block.line_number) << "\n";
    };
    switch (block.kind) {
      case BlockKind::kSection:
        out << ".SH " << roff(block.term, block.line_number) << "\n";
        break;
      case BlockKind::kSubsection:
        out << ".SS " << roff(block.term, block.line_number) << "\n";
        break;
      case BlockKind::kParagraph:
        if (previous != BlockKind::kSection && previous != BlockKind::kSubsection) out << ".PP\n";
        text_lines();
        break;
      case BlockKind::kItem:
        if (block.lines.empty()) throw SourceError(block.line_number, "an item without its text");
        out << ".TP\n" << roff(block.term, block.line_number) << "\n";
        text_lines();
        break;
      case BlockKind::kBullet:
        out << ".IP \\(bu 2\n";
        text_lines();
        break;
      case BlockKind::kVerbatim:
        out << ".PP\n.RS 4\n.nf\n";
        text_lines();
        out << ".fi\n.RE\n";
        break;
    }
    previous = block.kind;
  }
  std::ostringstream page;
  page << ".\\\" Generated from src/companions/manual/manual.txt; edit that file instead.\n";
  page << ".TH PAPERWREN 1 \"" << date << "\" \"Paperwren " << version << "\" \"User Commands\"\n";
  // A device without a character shows its code point instead, such as
  // the block of the start-up listing's name in a plain ASCII terminal.
  for (const char32_t code : used) {
    char fallback[64];
    std::snprintf(fallback, sizeof fallback, ".if !c\\[u%04X] .char \\[u%04X] <U+%04X>\n",
                  static_cast<unsigned>(code), static_cast<unsigned>(code),
                  static_cast<unsigned>(code));
    page << fallback;
  }
  return page.str() + out.str();
}

// ---- plain text ------------------------------------------------------------

// The text without its markup, in code page 437.
std::string Plain(std::string_view text, int line_number) {
  std::string utf8;
  for (char c : text) {
    if (c != '`') utf8 += c;
  }
  for (std::size_t at = 0; at < utf8.size();) {
    const auto decoded = pw::platform::NextUtf8(std::string_view(utf8).substr(at));
    if (!decoded || decoded->code == 0xFFFD)
      throw SourceError(line_number, "text that is not UTF-8");
    if (!pw::platform::CodeOf(decoded->code)) {
      throw SourceError(line_number, "a character the PC's code page does not have");
    }
    at += decoded->length;
  }
  return pw::platform::Utf8ToCp437(utf8);
}

std::string Joined(const Block& block) {
  std::string text;
  for (const std::string& line : block.lines) text += (text.empty() ? "" : " ") + line;
  return Plain(text, block.line_number);
}

// Words filled into lines of at most width columns, the first starting at
// first_indent and the rest at indent.
std::vector<std::string> Fill(const std::string& text, std::size_t first_indent, std::size_t indent,
                              std::size_t width, int line_number) {
  std::vector<std::string> lines;
  std::string line(first_indent, ' ');
  bool empty = true;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (!empty && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.assign(indent, ' ');
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
    if (line.size() > width) throw SourceError(line_number, "a word too long for a line: " + word);
  }
  if (!empty) lines.push_back(line);
  return lines;
}

struct ViewerLine {
  bool heading;
  std::string text;
};

std::vector<ViewerLine> ViewerText(const std::vector<Block>& blocks) {
  std::vector<ViewerLine> lines;
  const auto blank = [&] {
    if (!lines.empty() && !lines.back().text.empty()) lines.push_back({false, {}});
  };
  const auto add = [&](const std::vector<std::string>& filled) {
    for (const std::string& text : filled) lines.push_back({false, text});
  };
  BlockKind previous = BlockKind::kSection;
  for (const Block& block : blocks) {
    // An item right after another stays close to it, as in the man page.
    if (!(block.kind == BlockKind::kBullet && previous == BlockKind::kBullet)) blank();
    switch (block.kind) {
      case BlockKind::kSection:
        lines.push_back({true, Plain(block.term, block.line_number)});
        break;
      case BlockKind::kSubsection:
        lines.push_back({true, "  " + Plain(block.term, block.line_number)});
        break;
      case BlockKind::kParagraph:
        add(Fill(Joined(block), 4, 4, kViewerWidth, block.line_number));
        break;
      case BlockKind::kItem:
        add(Fill(Plain(block.term, block.line_number), 4, 8, kViewerWidth, block.line_number));
        add(Fill(Joined(block), 8, 8, kViewerWidth, block.line_number));
        break;
      case BlockKind::kBullet:
        add(Fill("- " + Joined(block), 4, 6, kViewerWidth, block.line_number));
        break;
      case BlockKind::kVerbatim:
        for (const std::string& line : block.lines) {
          const std::string text = "        " + Plain(line, block.line_number);
          if (text.size() > kViewerWidth)
            throw SourceError(block.line_number, "a line too long for the viewer");
          lines.push_back({false, text});
        }
        break;
    }
    previous = block.kind;
  }
  return lines;
}

// A C++ string literal of bytes.
std::string Literal(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    }
  }
  return out + "\"";
}

std::string ViewerSource(const std::vector<ViewerLine>& lines) {
  std::ostringstream out;
  out << "// Generated from src/companions/manual/manual.txt; edit that file instead.\n"
      << "#include \"companions/manual/ManualText.h\"\n\n"
      << "namespace pw::manual {\nnamespace {\n\n"
      << "constexpr ManualLine kLines[] = {\n";
  for (const ViewerLine& line : lines) {
    out << "    {" << (line.heading ? "true" : "false") << ", " << Literal(line.text) << "},\n";
  }
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const ManualLine> ManualLines() { return kLines; }\n\n"
      << "}  // namespace pw::manual\n";
  return out.str();
}

// ---- the usage -------------------------------------------------------------

// The first sentence of a text.
std::string FirstSentence(const std::string& text) {
  const std::size_t end = text.find(". ");
  return end == std::string::npos ? text : text.substr(0, end + 1);
}

// Where the section (or subsection) of this title stands among the blocks.
std::size_t SectionIndex(const std::vector<Block>& blocks, std::string_view title,
                         BlockKind kind = BlockKind::kSection) {
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    if (blocks[index].kind == kind && blocks[index].term == title) return index;
  }
  throw std::runtime_error("manual.txt: no section " + std::string(title));
}

// The items of a section: each term with the first sentence of its text.
void UsageItems(const std::vector<Block>& blocks, std::string_view title, std::ostream& out) {
  std::vector<std::pair<std::string, std::string>> items;
  std::size_t widest = 0;
  for (std::size_t index = SectionIndex(blocks, title) + 1;
       index < blocks.size() && blocks[index].kind != BlockKind::kSection; ++index) {
    const Block& block = blocks[index];
    if (block.kind != BlockKind::kItem) continue;
    items.emplace_back(Plain(block.term, block.line_number), FirstSentence(Joined(block)));
    widest = std::max(widest, items.back().first.size());
  }
  const std::size_t column = std::min<std::size_t>(widest, 24) + 4;
  for (const auto& [term, text] : items) {
    std::string lead = "  " + term;
    if (lead.size() + 2 > column) {
      out << lead << "\n";
      lead.clear();
    }
    lead.resize(column, ' ');
    std::vector<std::string> filled = Fill(text, column, column, kUsageWidth, 0);
    filled.front().replace(0, column, lead);
    for (const std::string& line : filled) out << line << "\n";
  }
}

std::string Usage(const std::vector<Block>& blocks) {
  std::ostringstream out;
  out << "Usage: " << Joined(blocks.at(SectionIndex(blocks, "SYNOPSIS") + 1)) << "\n\n";
  const std::string name = Joined(blocks.at(SectionIndex(blocks, "NAME") + 1));
  std::string about = name.substr(name.find(" - ") + 3);
  about.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(about.front())));
  for (const std::string& line : Fill(about + ".", 0, 0, kUsageWidth, 0)) out << line << "\n";
  // The size of window the program needs: the first paragraph of The window.
  const Block& window = blocks.at(SectionIndex(blocks, "The window", BlockKind::kSubsection) + 1);
  out << "\n";
  for (const std::string& line : Fill(Joined(window), 0, 0, kUsageWidth, 0)) out << line << "\n";
  out << "\nOptions:\n";
  UsageItems(blocks, "OPTIONS", out);
  out << "\nEnvironment:\n";
  UsageItems(blocks, "ENVIRONMENT", out);
  out << "\nThe manual: man paperwren, or Help, Read manual in the program.\n";
  return out.str();
}

std::string UsageSource(const std::string& usage) {
  std::ostringstream out;
  out << "// Generated from src/companions/manual/manual.txt; edit that file instead.\n"
      << "#include \"companions/manual/ManualText.h\"\n\n"
      << "namespace pw::manual {\n\n"
      << "std::string_view UsageText() {\n  return";
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) out << "\n      " << Literal(line + "\n");
  out << ";\n}\n\n}  // namespace pw::manual\n";
  return out.str();
}

// Writes a file only when its text changes, so that nothing built from it
// is built again for nothing.
void WriteFile(const std::string& path, const std::string& text) {
  std::ifstream old(path, std::ios::binary);
  std::ostringstream current;
  current << old.rdbuf();
  if (old && current.str() == text) return;
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: " << argv[0] << " SOURCE VERSION DATE MAN_PAGE VIEWER_CPP USAGE_CPP\n";
    return 2;
  }
  try {
    std::ifstream source(argv[1], std::ios::binary);
    if (!source) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const std::vector<Block> blocks = Parse(source);
    WriteFile(argv[4], ManPage(blocks, argv[2], argv[3]));
    WriteFile(argv[5], ViewerSource(ViewerText(blocks)));
    WriteFile(argv[6], UsageSource(Usage(blocks)));
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
