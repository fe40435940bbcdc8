#pragma once
// The first-run detection scene's screen and tests, built by code: title, progress bar and
// percentage, the memory size, the low-performance result panel, the three test groups
// (frame rate, object creation, processor) and the loaders back to the menu. Also the
// bundled DNA text the processor test reads as its standard input.
#include <string>

namespace engine {
class Scene;
}  // namespace engine

namespace Game::GlobalComponent {
class PerformanceDetecting;
}

namespace Game::UI {

inline constexpr const char* kBoxTemplatePrefix = "Prefab/Performance/Box";

// A FASTA-like text (">ONE", ">TWO", ">THREE" sections of 60-column acgt lines), the same on
// every call. About 3 KB: the processor test strips it 27 times a physics step on the main
// thread and loses 2 points per millisecond of that work.
std::string MakeStandardInputText();
// Registers that text as the resource "StandardInput" unless the data folder ships one.
void RegisterStandardInput();

// Adds the detection screen and its tests to the scene being built; returns the driver.
GlobalComponent::PerformanceDetecting* AddPerformanceDetection(engine::Scene& scene);

}  // namespace Game::UI
