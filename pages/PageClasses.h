#pragma once
// Registers every class a page file can name, once, at program start (a class in a static library
// is only linked in when something refers to it).
void RegisterPageClasses();
