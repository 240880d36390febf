#pragma once
// Every class a page file may name, registered with the object streams. The program calls this
// once at start (a further call registers the same classes again): registration from here,
// not from each class's own file, so no class is lost when the linker leaves out an object file
// nothing else refers to.
void RegisterPageClasses();
