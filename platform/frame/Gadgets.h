#pragma once
// All gadget kinds in one include.
#include "platform/frame/ButtonGadget.h"
#include "platform/frame/ControlGadget.h"
#include "platform/frame/Gadget.h"
#include "platform/frame/TextGadget.h"
