// Finding files whatever the case of their names, as databases copied from
// case-insensitive file systems arrive with "CDS.MST" as often as "cds.mst".
#pragma once

#include <optional>
#include <string>

// The path of an existing file (or folder) whose components equal those of
// `path` ignoring ASCII case. An exact match wins; otherwise, in each folder,
// the first matching name in sorted order. nullopt when there is none or the
// path is empty. Accepts "/" and "\" as separators; returns "/" separators.
std::optional<std::string> FindFileAnyCase(const std::string& path);
