"""The pooled particle emitters the races answer the rider with, shared by the live race and the
classic level scenes."""
from .ui import obj

def emitter(name, **fields):
    return obj(name, [dict({"type": "ParticleEmitter"}, **fields)])

def ride_effects(camera=None):
    """Dust from the rear wheel (coloured by the level track's dustColor), a puff on landing,
    sparks off a rail and confetti at the finish; `camera` is the BikeCamera a crash shakes."""
    fx = {"type": "RideEffects", "dust": "@/RideEffects/Dust", "puff": "@/RideEffects/Puff",
          "sparks": "@/RideEffects/Sparks", "confetti": "@/RideEffects/Confetti"}
    if camera:
        fx["camera"] = camera
    return obj("RideEffects", [fx], [
        emitter("Dust", capacity=96, colors=["#D9B880C0"], lifetime=0.7, speed=1.5, spread=0.8,
                size=0.3, grow=2.2, gravity=-0.3, drag=2.5),
        emitter("Puff", capacity=48, colors=["#FFFFFF", "#E8ECF2"], lifetime=0.6, speed=4, spread=1,
                size=0.5, grow=2.2, gravity=2, drag=4),
        emitter("Sparks", capacity=96, colors=["#FFD23F", "#FF9F1C", "#FFFFFF"], lifetime=0.45,
                speed=6, spread=1, size=0.2, grow=0.4, gravity=9, drag=0.5),
        emitter("Confetti", capacity=160,
                colors=["#FF9F1C", "#FFD23F", "#3DDC97", "#8E5BD9", "#3FA7F5", "#E8463C"],
                lifetime=2.5, speed=10, spread=0.7, size=0.4, gravity=3, drag=1.2),
    ], comment="Dust from the rear wheel, a puff on landing, sparks off a rail, confetti at the finish.")
