#pragma once
// The window-control classes in the page file's registry of classes.
void RegisterWindowControlClasses();
void UnregisterWindowControlClasses();
