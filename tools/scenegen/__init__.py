"""The scene generator: every generated scene and template of the game, written by
tools/gen-scenes.py. ui holds the building blocks, tracks the centre-line walk and the cut-scene
flights, gameplay the live race scene, vehicles the six classic vehicles."""
