#pragma once
// Picture files as plain pixels, for tests and tools that look at what was drawn: PNG (or any
// format Qt reads) to and from rows of 0x00RRGGBB, top row first.
#include <cstdint>
#include <string>
#include <vector>

bool ReadImageFile(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels);
bool WriteImageFile(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
