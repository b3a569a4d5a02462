/*
 * Turns the catalogue's data into the reference's HTML files. scriptJson makes JSON text that
 * cannot end its script element, page sets it with the escaped title and kind into one fixed page
 * shell, and writeReference clears old .html pages from the folder, writes one page per class,
 * then the index. Any write failure throws and stops the run.
 */
#include "Pages.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "ReferenceData.h"
#include "corvane/checked/Names.h"
#include "corvane/checked/Table.h"

namespace Corvane::Reference {

std::string scriptJson(const nlohmann::ordered_json& data) {
  const std::string text = data.dump();
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string page(std::string_view title, std::string_view kind,
                 const nlohmann::ordered_json& data) {
  std::string html =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      Checked::htmlEscaped(title) +
      "</title>\n"
      "<link rel=\"stylesheet\" href=\"reference.css\">\n"
      "</head>\n"
      "<body>\n"
      "<header><a href=\"index.html\">Corvane layout reference</a></header>\n"
      "<main id=\"page\" data-kind=\"" +
      Checked::htmlEscaped(kind) +
      "\">\n"
      "<noscript>This page is drawn by a small script in it: allow JavaScript to see it."
      "</noscript>\n"
      "</main>\n"
      "<script type=\"application/json\" id=\"reference-data\">" +
      scriptJson(data) +
      "</script>\n"
      "<script src=\"reference.js\"></script>\n"
      "</body>\n"
      "</html>\n";
  return html;
}

namespace {

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the check makes a failed final flush set the stream's fail state too, and the
  // error names the path.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void writeReference(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  // Pages of classes the catalogue no longer holds must not linger.
  std::vector<std::filesystem::path> old;
  // Paths are collected first and removed after the loop, so the folder is not changed while it is
  // being iterated.
  for (const auto& item : std::filesystem::directory_iterator(dir)) {
    if (item.path().extension() == ".html") old.push_back(item.path());
  }
  for (const auto& path : old) std::filesystem::remove(path);

  for (const Checked::Table& t : Checked::tables()) {
    const std::string name(t.name());
    writeFile(dir / (name + ".html"),
              page(name + " - Corvane layout reference", "class", classData(t)));
  }
  // Last, so that the build's output stamps a finished reference.
  writeFile(dir / "index.html", page("Corvane layout reference", "index", indexData()));
}

}  // namespace Corvane::Reference
