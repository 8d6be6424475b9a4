// qvwidgets/widgets.h - the framework's widgets: touchable nodes, menus,
// scroll and page views, composite actions, the sound player, animation
// wrappers, layer helpers, shaders, the JSON writer and particles. One header
// per module in this folder.
#pragma once
