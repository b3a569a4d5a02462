#pragma once

// The files of the layout reference: a start page and one page per class, each a small HTML
// document whose data is JSON inside it, drawn by the shared reference.js and styled by
// reference.css (both copied beside the pages by the build). No server, no network: the pages
// work when opened from file://.
//
//   Corvane::Reference::writeReference("build/release/reference");

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Corvane::Reference {

// The JSON as text that may stand inside a <script> element: '<', '>' and '&' (which can only
// occur inside strings) written as \u escapes, so that no "</script>" or "<!--" can end it.
std::string scriptJson(const nlohmann::ordered_json& data);

// A whole page: `kind` is "index" or "class"; reference.js reads the data and draws the page.
std::string page(std::string_view title, std::string_view kind, const nlohmann::ordered_json& data);

// Writes index.html and <Class>.html for every class into `dir` (created if needed), after
// removing the pages a previous run left there.
void writeReference(const std::filesystem::path& dir);

}  // namespace Corvane::Reference
