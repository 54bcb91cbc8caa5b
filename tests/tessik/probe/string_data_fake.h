// Test instrumentation: answers of "PluginGetStringData" the host never gives.
// Takes effect for entry points not looked up yet, so a test calls it first.
#pragma once

enum class StringDataFake { NoData = 1, Unterminated = 2 };
void FakeStringData(StringDataFake mode);
