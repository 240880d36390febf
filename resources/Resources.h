#pragma once
// Registers every resource the program carries with the layer. Safe to call more than once.
void InstallResources();

// Parts of it, one per resource file.
void InstallMenuResources();
void InstallStringResources();
void InstallGlyphResources();
void InstallIconResources();
void InstallSplashResource();
