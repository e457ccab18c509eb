// Part interfaces of an object (kinds of getInterface, support/interfaces/game_object.h): further
// interface bases of the object's class, each a distinct pointer to the same object acting on its
// fields. Operation 0 of every part forwards to the object's getInterface, so a holder of any part
// reaches every other kind (kind 2 gives the object, not the part). Operations in slot order.
//
// These are the parts the object manager and the framework's shared routines call; the others come
// with the damageable and vehicle objects.
#pragma once

#include <cstdint>

#include "support/vector_math.h"

// Kind 3: name, speed, heading and the object type's typed queries.
class ObjectInfo {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    virtual const char* getName() = 0;
    // The type's full name; null unless the type answers.
    virtual const char* getTypeFullName() = 0;
    // An id of the object type's; -1 unless the type answers.
    virtual int32_t getInfoId() = 0;
    // Stores the type record's address through out (the type's record; nothing unless it answers).
    virtual void getTypeRecord(void** out) = 0;
    virtual float getForwardSpeed() = 0;
    // Radians in [0, 2 pi).
    virtual float getHeading() = 0;
    // Values by id, defined by the object types (float 1 is the height above the ground).
    virtual float getFloatValue(int32_t id) = 0;
    virtual int32_t getProperty(int32_t id) = 0;
    virtual int32_t queryValue(int32_t id) = 0;
    virtual int32_t queryPair(int32_t a, int32_t b) = 0;

protected:
    ~ObjectInfo() = default;
};

// Kind 4: the rigid body's position, velocity and orientation (rows right, forward, up).
class MotionState {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    virtual void getPosition(DVec3* out) = 0;
    // World velocity.
    virtual void getVelocity(Vec3* out) = 0;
    virtual void getOrientation(Matrix3* out) = 0;
    // The forward row.
    virtual void getForwardVector(Vec3* out) = 0;
    // Pitch, heading, roll.
    virtual void getAngles(Vec3* out) = 0;
    virtual void setPosition(const DVec3* position) = 0;
    // Stores the world velocity and nothing else (the body velocity is not recomputed).
    virtual void setVelocity(const Vec3* velocity) = 0;
    // Copies the matrix and derives the three angles.
    virtual void setOrientationMatrix(const Matrix3* orientation) = 0;
    virtual void setAngles(const Vec3* angles) = 0;

protected:
    ~MotionState() = default;
};

// Kind 7: the player's control of a vehicle. The object manager switches it on and off
// (objSetPlayerObject) and delivers the controls bound through it (objSendPlayerControl).
class PlayerControlPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    // On: the vehicle becomes the player's (a second "on" does nothing); off: it is no longer.
    virtual void setPlayerControl(int on) = 0;
    // A bound control fired; the value is not used by the vehicle object.
    virtual void onControl(int32_t controlId, int32_t value) = 0;
    // 0.0 for an index outside the control values.
    virtual float getControlValue(int32_t index) = 0;
    // Nothing for an index outside the control values.
    virtual void setControlValue(int32_t index, float value) = 0;

protected:
    ~PlayerControlPart() = default;
};
